# Limit: 240 s
# In the Japanese interface, at a listener's pace: a page opened through the address box
# announces itself once and reads itself; Enter pressed while Tab's link is said follows that
# link; the action menu opens on its first real entry and Esc says where the user is back.
pace 30
first_start
serve_fixtures
japanese_interface
start_again
key Menu;   hear 0 "ヘルプ*"
key Escape; hear 0 "トップメニュー。"
enter_on_tab_link "ウェブページ、" --delay 100 Tab Return
awk -F'\t' '/^[0-9]/ { if ($2 == prev && $2 ~ /^ウェブページ、/) twice = 1; prev = $2 } END { exit twice }' "$LOG" ||
  fail "a page announced itself twice in a row"
key q
expect_exit 0
