/*
 * Holds the duration code table as text in a raw string; extern gives the const array external
 * linkage, so other source files can use it.
 */
namespace dodoveze {
extern const char codes_table_text[] = R"text(# The duration codes of the note table. For each: how long a tone of that code
# plays, in clock ticks; how long a rest of that code waits besides the 0.05 s
# every pair waits, in seconds; and its mark in score.txt (- for none, the
# code a plain note name has). Read by the player, built into the program,
# and by tools/compose_tune.py.
# code tone_ticks rest_seconds mark
3 0.5464 0.03 '
6 1.0929 0.06 -
8 1.4572 0 =
9 1.6393 0 +
)text";
}
