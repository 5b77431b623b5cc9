"""The printed table: one row per figure, | what | measured | anchor | ratio |."""


def times(value, anchor, digits=2):
    """`value` as a multiple of `anchor`; an anchor that took nothing gives the excess."""
    if anchor > 0:
        return "%.*f x" % (digits, value / anchor)
    return "%.2f above a zero anchor" % (value - anchor)


def markdown(rows):
    lines = ["| what | measured | anchor | ratio |", "|---|---|---|---|"]
    lines += ["| %s |" % " | ".join(row) for row in rows]
    return "\n".join(lines)
