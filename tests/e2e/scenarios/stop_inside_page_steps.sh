# Esc stops a page being built inside any single whole-page step: the build is held at a counted
# point inside the step (FERLANE_TEST_HOLD_LOAD: the body's tag scan, the line-end step, the
# Japanese sentence split) until Esc, which the step itself must read; the program says the load
# was stopped and the page the user had answers the next key where it was.
needs_test_hooks
first_start
set_option DebugMode 1
mkdir -p "$WORK/site"
python3 - "$WORK/site" <<'PY'
import sys
site = sys.argv[1]
with open(site + '/start.html', 'w') as f:
    f.write('<html><head><title>Harbour start</title></head><body>\n'
            '<p>The harbour start page.</p>\n<p><a href="big.html">Big page</a></p>\n'
            '<p><a href="ja.html">Japanese page</a></p>\n<p>Last line.</p>\n</body></html>\n')
with open(site + '/big.html', 'w') as f:
    f.write('<html><head><title>Big harbour page</title><style>p { margin: 0 }</style></head><body>\n')
    for k in range(3000):
        f.write('<h2>Part %d</h2>\n<p>The harbour opens at dawn; boats come and go. '
                '<a href="/p%d.html">Tide table %d</a> and more text after it.</p>\n' % (k, k, k))
    f.write('</body></html>\n')
with open(site + '/ja.html', 'w', encoding='utf-8') as f:
    f.write('<html><head><meta charset="utf-8"><title>港の案内</title></head><body>\n')
    for k in range(3000):
        f.write('<p>港は夜明けに開きます。船が出入りします、潮の表%dもあります。</p>\n' % k)
    f.write('</body></html>\n')
PY
serve_folder "$WORK/site"
export FERLANE_TEST_HOLD_LOAD="tag scan,line ends,sentences"
start
expect "Welcome"
key u;      expect "Type the address of the web page"
type_text "http://127.0.0.1:$FOLDER_PORT/start.html"
key Return; expect "End of text."
key Home;   hear 0 "Harbour start"
key Tab;    hear 1 "<Big page>"
# Held in the body's tag scan, before the document is touched.
key Return; expect "Opening the page."
expect_debug 'held in the step "tag scan"'
key Escape
expect "Loading stopped."
key Down;   hear 1 "<Japanese page>"
# Held in the line-end step of the document build.
key Up;     hear 1 "<Big page>"
key Return; expect "Opening the page."
expect_debug 'held in the step "line ends"'
key Escape
expect "Loading stopped."
key Down;   hear 1 "<Japanese page>"
# Held in the sentence split of a Japanese page.
key Return; expect "Opening the page."
expect_debug 'held in the step "sentences"'
key Escape
expect "Loading stopped."
key Down;   hear 0 "Last line."
grep -qF "Big harbour page" "$LOG" && fail "a page was opened although its load was stopped"
grep -qF "港の案内" "$LOG" && fail "a page was opened although its load was stopped"
key q
expect_exit 0
