// The row of the query's terms as chips; in search tabs each can be removed, and "Add filter"
// appends a built token.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { IconButton } from "../../ui/IconButton";
import { Select } from "../../ui/Select";
import { queryProblem } from "./grammar/query";
import { FILTER_FIELDS, filterToken, queryTerms, withoutTerm, withToken, type FilterField } from "./queryTerms";

const PLACEHOLDERS: Partial<Record<FilterField, string>> = {
  kind: "search.placeholders.kind",
  ext: "search.placeholders.ext",
  size: "search.placeholders.size",
  modified: "search.placeholders.dates",
  created: "search.placeholders.dates",
};

const placeholderOf = (field: string) => translate(PLACEHOLDERS[field as FilterField] ?? "search.placeholders.words");

export function FilterChips({ query, removable, onQuery }: { query: string; removable: boolean; onQuery: (query: string) => void }) {
  const terms = queryTerms(query);
  return (
    <div role="group" aria-label={translate("search.results.activeFilters")} className="flex min-w-0 flex-wrap items-center gap-1.5">
      {terms.length === 0 && <span className="text-sm text-tertiary">{translate("search.results.noFilters")}</span>}
      {terms.map((term) => (
        <span
          key={`${term.start}-${term.raw}`}
          className="inline-flex h-6 max-w-72 items-center gap-1 rounded-full border border-border-subtle bg-subtle pr-1 pl-2.5 font-mono text-xs text-primary data-[negated]:text-danger"
          data-negated={term.negated || undefined}
        >
          <span className="truncate">{term.raw}</span>
          {removable && (
            <IconButton
              icon="close"
              size="sm"
              className="size-4"
              label={translate("search.results.removeFilter", { label: term.raw })}
              onClick={() => onQuery(withoutTerm(query, term))}
            />
          )}
        </span>
      ))}
    </div>
  );
}

export function AddFilter({ query, matchMode, onQuery }: { query: string; matchMode: string; onQuery: (query: string) => void }) {
  const [open, setOpen] = useState(false);
  const [field, setField] = useState<string>("kind");
  const [value, setValue] = useState("");
  const [alert, setAlert] = useState<string | null>(null);
  const close = () => {
    setOpen(false);
    setValue("");
    setAlert(null);
  };
  const apply = () => {
    if (!value.trim()) return setAlert(translate("search.results.value"));
    const next = withToken(query, filterToken(field, value));
    const problem = queryProblem(next, matchMode);
    if (problem) return setAlert(problem);
    close();
    onQuery(next);
  };
  return (
    <div className="relative">
      <Button size="sm" variant="secondary" aria-expanded={open} onClick={() => (open ? close() : setOpen(true))}>
        {translate("search.results.addFilter")}
      </Button>
      {open && (
        <div
          role="dialog"
          aria-label={translate("search.results.addFilter")}
          className="absolute top-full left-0 z-30 mt-1 flex w-[340px] flex-col gap-2 rounded-md border border-border-subtle bg-elevated p-3 shadow-(--shadow-md)"
          onKeyDown={(event) => {
            if (event.key === "Escape") close();
          }}
        >
          <Select
            label={translate("search.results.filter")}
            value={field}
            onValueChange={setField}
            options={FILTER_FIELDS.map((id) => ({ value: id, label: translate(`search.filters.${id}`) }))}
          />
          <label className="flex flex-col gap-1 text-sm font-medium text-secondary">
            {translate("search.results.value")}
            <input
              autoFocus
              value={value}
              placeholder={placeholderOf(field)}
              className="h-(--control-height) rounded-md border border-border-subtle bg-surface px-2 text-md font-normal text-primary outline-none focus:border-accent"
              onChange={(event) => setValue(event.target.value)}
              onKeyDown={(event) => event.key === "Enter" && apply()}
            />
          </label>
          {alert && (
            <p role="alert" className="text-sm text-danger">
              {alert}
            </p>
          )}
          <div className="flex justify-end gap-2">
            <Button size="sm" onClick={close}>
              {translate("common.cancel")}
            </Button>
            <Button size="sm" variant="primary" onClick={apply}>
              {translate("search.results.addFilter")}
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}
