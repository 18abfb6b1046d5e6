# A large page stops being built at Esc: the build has begun (debug.log says so) when Esc is
# pressed, the program says the load was stopped and answers the next key at once.
# Limit: 240 s
first_start
set_option DebugMode 1
# About 24 MB of paragraphs and links, served by the fixture server from a folder of its own.
mkdir -p "$WORK/big"
python3 - "$WORK/big/big.html" <<'PY'
import sys
block = ''.join('<h2>Part %d</h2><p>The harbour opens at dawn and closes at dusk; boats come and go. '
                '<a href="/p%d.html">Tide table %d</a> and more text after it.</p>\n' % (k, k, k)
                for k in range(1000))
with open(sys.argv[1], 'w') as f:
    f.write('<html><head><title>Big harbour page</title></head><body>\n')
    for _ in range(180):
        f.write(block)
    f.write('</body></html>\n')
PY
serve_folder "$WORK/big"
start
expect "Welcome"
key u;      expect "Type the address of the web page"
type_text "http://127.0.0.1:$FOLDER_PORT/big.html"
key Return; expect "Opening the page."
expect_debug "browser: building the page of"
key Escape
expect "Loading stopped."
expect_debug "the load was stopped by the user"
grep -qF "Big harbour page" "$LOG" && fail "the page was opened although its load was stopped"
# The program answers keys again at once, where it was.
key Down;   expect "Search sites"
key q
expect_exit 0
