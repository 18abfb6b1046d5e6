# The scrap command keeps an open hit, and the scrapbook reads it again after a restart.
first_start
serve_fixtures
open_harbour_guide
# The scrap command on the open hit keeps it once; a second press finds it kept already.
key ctrl+s; hear 0 "1 scrap added."
key ctrl+s; hear 0 "This result is already in the scrapbook."
# The scrapbook lists it by the hit's title, the site's name and the hit's date.
key f;      expect "Scrapbook."
key Home;   hear 0 "1  Harbour guide Lighthouse search 20*"
key End;    hear 0 "1  Harbour guide Lighthouse search 20*"
key q
expect_exit 0
# The scrapbook file in the program folder holds its name, text and address after the exit.
for text in "Harbour guide Lighthouse search 20" "The harbour opens at dawn." "Net making" \
            "http://127.0.0.1:$PORT/results.html?q=harbour"; do
  grep -qaF -- "$text" "$FERLANE_HOME/scrapbook.ini" || fail "scrapbook.ini does not hold \"$text\""
done
# The next start lists the scrap again and reads its text, the hit's address last.
start
expect "Welcome"
key f;      expect "Scrapbook."
key Home;   hear 0 "1  Harbour guide Lighthouse search 20*"
key Return; hear 0 "Text, * lines."
hear 0 "The harbour opens at dawn."
expect "<Net making>"
expect "http://127.0.0.1:$PORT/results.html?q=harbour&go=Search"
expect "End of text."
key q
expect_exit 0
