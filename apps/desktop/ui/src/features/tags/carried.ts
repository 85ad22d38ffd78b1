// Whether all, some or none of the paths carry a tag, from how many of them carry it.

export type Carried = "all" | "some" | "none";

export function carriedState(carrying: number, paths: number): Carried {
  if (carrying <= 0 || paths <= 0) return "none";
  return carrying >= paths ? "all" : "some";
}
