// The order of a list of text keys by their code units, for lists too long for a comparison
// sort: a sort of 100 000 names with a compare function took a third of a second, mostly in
// the calls to the function. Keys are distributed by one code unit at a time (a most
// significant digit radix sort), so each key is read about as far as it differs from the others.

/** Below this many keys a range is sorted by insertion; a distribution pass costs more. */
const SMALL_RANGE = 24;

/**
 * The indices of `keys` in ascending code-unit order; keys that are equal keep the order
 * `tie` gives them (it receives two indices). Stable when `tie` returns 0.
 */
export function keyOrder(keys: readonly string[], tie: (a: number, b: number) => number): Int32Array {
  const order = new Int32Array(keys.length);
  for (let index = 0; index < order.length; index++) order[index] = index;
  const spare = new Int32Array(keys.length);
  const compare = (a: number, b: number) => {
    const ka = keys[a];
    const kb = keys[b];
    if (ka !== kb) return ka < kb ? -1 : 1;
    return tie(a, b);
  };

  // The code unit at the current depth of each key in the range, read once per pass.
  const codes = new Int32Array(keys.length);
  const counts: Int32Array[] = [];

  // Every key in [lo, hi) has the same first `depth` code units.
  const distribute = (lo: number, hi: number, depth: number): void => {
    for (;;) {
      if (hi - lo <= SMALL_RANGE) {
        insertionSort(order, lo, hi, compare);
        return;
      }
      let lowest = Infinity;
      let highest = -1;
      for (let index = lo; index < hi; index++) {
        const key = keys[order[index]];
        // One slot for the keys that end here, then one per code unit.
        const code = depth < key.length ? key.charCodeAt(depth) + 1 : 0;
        codes[index] = code;
        if (code < lowest) lowest = code;
        if (code > highest) highest = code;
      }
      if (lowest === highest) {
        if (highest === 0) {
          sortRange(order, lo, hi, tie);
          return;
        }
        // A shared code unit (names in a folder often share a long start): nothing to move, and
        // the distribution goes on after all the code units the range shares.
        depth = sharedLength(keys, order, lo, hi, depth + 1);
        continue;
      }
      // Starts of the slots, kept per depth: this range's slots are walked while deeper ranges
      // use theirs.
      const size = highest + 2;
      let starts = counts[depth];
      if (!starts || starts.length < size) starts = counts[depth] = new Int32Array(Math.max(size, 2 * (starts?.length ?? 0)));
      starts.fill(0, 0, size);
      for (let index = lo; index < hi; index++) starts[codes[index] + 1]++;
      for (let slot = 1; slot < size; slot++) starts[slot] += starts[slot - 1];
      for (let index = lo; index < hi; index++) spare[lo + starts[codes[index]]++] = order[index];
      order.set(spare.subarray(lo, hi), lo);
      // Each slot now ends where the next begins; the keys that ended come first and only tie.
      sortRange(order, lo, lo + starts[0], tie);
      for (let slot = Math.max(1, lowest); slot <= highest; slot++) {
        const begin = lo + starts[slot - 1];
        const finish = lo + starts[slot];
        if (finish - begin > 1) distribute(begin, finish, depth + 1);
      }
      return;
    }
  };
  distribute(0, order.length, 0);
  return order;
}

/** How many code units all keys of the range share, known to be at least `from`. */
function sharedLength(keys: readonly string[], order: Int32Array, lo: number, hi: number, from: number): number {
  const first = keys[order[lo]];
  let shared = first.length;
  for (let index = lo + 1; index < hi && shared > from; index++) {
    const key = keys[order[index]];
    let length = from;
    const limit = Math.min(shared, key.length);
    while (length < limit && key.charCodeAt(length) === first.charCodeAt(length)) length++;
    shared = length;
  }
  return shared;
}

function insertionSort(order: Int32Array, lo: number, hi: number, compare: (a: number, b: number) => number): void {
  for (let index = lo + 1; index < hi; index++) {
    const item = order[index];
    let place = index - 1;
    while (place >= lo && compare(order[place], item) > 0) {
      order[place + 1] = order[place];
      place--;
    }
    order[place + 1] = item;
  }
}

function sortRange(order: Int32Array, lo: number, hi: number, compare: (a: number, b: number) => number): void {
  if (hi - lo < 2) return;
  // Array sort: stable, where a typed array's sort need not be.
  const items = Array.from(order.subarray(lo, hi)).sort(compare);
  order.set(items, lo);
}
