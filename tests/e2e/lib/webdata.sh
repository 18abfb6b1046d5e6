# Steps of the scenarios on what pages and hits spell with character references.

# The second fixture site, "Signs search", beside the first (after serve_fixtures).
serve_signs_site() {
  sed "s/@PORT@/$PORT/g" "$FIXTURES/fl_e2e_signs.pr1" > "$FERLANE_HOME/fl_e2e_signs.pr1"
}

# A fresh start that searches the signs site for WORD and waits for its two hits.
search_signs_site() {
  start
  expect "Welcome"
  key Down;   expect "Search sites"
  key Return; expect "Search sites."
  key End;    expect "Signs search"
  key Return; expect "Keyword"
  listened; mark; xdotool type "$1"; may_be_cut expect "${1: -1}"
  key Return
  expect "2 items, Search results."
}
