# Esc stops a page load while the page is read from its file and while its bytes are decoded
# into text, in each pass of the decoding: the load is held at a counted point inside the pass
# (FERLANE_TEST_HOLD_LOAD: the file's reading, the search for a charset declaration and the
# Japanese converter on an undeclared Shift_JIS page, a declared western charset, UTF-8, the
# line-end fix) until Esc, which the pass itself must read; the program says the load was
# stopped and the page the user had answers the next key.
needs_test_hooks
first_start
set_option DebugMode 1
mkdir -p "$WORK/site"
python3 - "$WORK/site" <<'PY'
import sys
site = sys.argv[1]
with open(site + '/start.html', 'w') as f:
    f.write('<html><head><title>Decoding start</title></head><body>\n'
            '<p><a href="sjis.html">Shift_JIS page</a></p>\n<p><a href="latin.html">Latin page</a></p>\n'
            '<p><a href="utf8.html">UTF-8 page</a></p>\n<p>Last line.</p>\n</body></html>\n')
with open(site + '/sjis.html', 'wb') as f:
    page = '<html><head><title>港の時刻表</title></head><body>\n'
    page += ''.join('<p>港は夜明けに開きます。<a href="/t%d.html">潮の表%d</a></p>\n' % (k, k) for k in range(2000))
    f.write((page + '</body></html>\n').encode('shift_jis'))
with open(site + '/latin.html', 'wb') as f:
    page = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">'
            '<title>Café du port</title></head><body>\n')
    page += ''.join('<p>Le café du port ouvre à l\'aube, numéro %d.</p>\n' % k for k in range(2000))
    f.write((page + '</body></html>\n').encode('latin-1'))
with open(site + '/utf8.html', 'w', encoding='utf-8') as f:
    f.write('<html><head><meta charset="utf-8"><title>港の案内</title></head><body>\n')
    for k in range(2000):
        f.write('<p>港は夜明けに開きます。船が出入りします、潮の表%dもあります。</p>\n' % k)
    f.write('</body></html>\n')
PY
export FERLANE_TEST_HOLD_LOAD="file read,charset declaration,japanese converter,charset,utf-8,decoded line ends"
start
expect "Welcome"
key u;      expect "Type the address of the web page"
type_text "file://$WORK/site/start.html"
key Return; expect "End of text."
key Home;   hear 0 "Decoding start"
key Tab;    hear 1 "<Shift_JIS page>"
# Each open is held in the next pass named above that it reaches, and stopped there.
for step in "file read" "charset declaration" "japanese converter"; do
  key Return; expect "Opening the page."
  expect_debug "held in the step \"$step\""
  key Escape
  expect "Loading stopped."
  key Down; hear 1 "<Latin page>"
  [ "$step" = "japanese converter" ] || { key Up; hear 1 "<Shift_JIS page>"; }
done
key Return; expect "Opening the page."
expect_debug 'held in the step "charset"'
key Escape
expect "Loading stopped."
key Down;   hear 1 "<UTF-8 page>"
for step in "utf-8" "decoded line ends"; do
  key Return; expect "Opening the page."
  expect_debug "held in the step \"$step\""
  key Escape
  expect "Loading stopped."
done
key Down;   hear 0 "Last line."
for title in "港の時刻表" "Café du port" "港の案内"; do
  grep -qF "$title" "$LOG" && fail "a page was opened although its load was stopped"
done
key q
expect_exit 0
