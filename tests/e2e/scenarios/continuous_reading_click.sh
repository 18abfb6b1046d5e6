# Limit: 240 s
# During continuous reading, Enter pressed as "End of text." is said after a result acts on that
# result (it reads on from its end: "Reading on.", "End of text.") and never on the next one:
# continuous reading does not open the next result while the click waits out its double-click
# time (800 ms here, longer than what is left of "End of text."), so the click acts on the line
# that was current when the key went down.
pace 50
first_start
set_option ClickWait 11
set_option ContinuousEndOfText 1
mkdir -p "$WORK/site"
cat > "$WORK/site/results.html" <<'HTML'
<html><head><title>Results</title></head><body>
<ul class="hits">
<li><a href="/doc/1.html">Lamp rooms</a><p>The lamp burns all night.</p><p><a href="/doc/guide.html">Lamp guide</a></p>
<li><a href="/doc/2.html">Quay walls</a><p>The walls are of granite.</p>
</ul>
</body></html>
HTML
serve_folder "$WORK/site"
stall_module fl_lamps.pr1 "Lamp harbour" "http://127.0.0.1:$FOLDER_PORT/results.html?q="
search_named_site "Lamp harbour" lamps
expect "2 items, Search results."
key a; hear 0 "Continuous reading starts."
may_be_cut hear 0 "1, Items left: 1. "
mark; xdotool key Tab
hear 1 "<Lamp guide>"
may_be_cut hear 0 "End of text."
xdotool key Return
hear 0 "Reading on."
hear 0 "End of text."
key Escape; hear 0 "Search results."
not_heard "Quay walls"
key q
expect_exit 0
