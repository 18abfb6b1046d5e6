# A page that writes a no-break space, an accented letter, a dash and the euro sign as
# character references is heard with each of them in its place, words kept apart; its link
# that holds only a query, written between blanks and a line break, opens the same page again.
first_start
serve_fixtures
serve_signs_site
search_signs_site cafe
key End;    hear 0 "2  Cafe guide"
key Return; expect "End of text."
key Home;   hear 0 "Cafe guide"
key Tab;    hear 1 "<Harbour cafe>"
key Return; expect "Web page,"
hear 0 "Harbour café"
hear 0 "The café opened on February 28."
hear 0 "It served tea from 1990–2000 for €2 a cup."
hear 1 "<Next page>"
hear 0 "End of text."
key Home;   hear 0 "Harbour café"
key Tab;    hear 1 "<Next page>"
key Return; expect "Web page,"
hear 0 "Harbour café"
hear 0 "The café opened on February 28."
key q
expect_exit 0
