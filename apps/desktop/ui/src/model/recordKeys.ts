// A number per record, for keying a component by the request it shows: a new request (a new
// object, even with equal fields) remounts it with fresh state, the same one keeps it.

const keys = new WeakMap<object, number>();
let last = 0;

export function keyOfRecord(record: object): number {
  let key = keys.get(record);
  if (key === undefined) {
    key = ++last;
    keys.set(record, key);
  }
  return key;
}
