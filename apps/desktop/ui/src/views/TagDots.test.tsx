import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useTagsStore } from "../stores/tagsStore";
import { TagDots } from "./TagDots";

describe("an item's tag dots", () => {
  it("take each named tag's colour from the tag list, grey for a name it lacks", () => {
    useTagsStore.setState({ tags: [{ id: "w", name: "Work", color: "#ff9500", builtin: false, count: 1 }] });
    render(<TagDots tags={["Work", "Gone"]} />);
    const dots = [...screen.getByRole("img", { name: "Work, Gone" }).children] as HTMLElement[];
    expect(dots.map((dot) => dot.style.background)).toEqual(["rgb(255, 149, 0)", "rgb(142, 142, 147)"]);
  });
});
