# A hit whose text spells "<", ">" and "&" as character references is heard whole, in English
# and in Japanese: the signs stay text when the hit's text is read as a page.
first_start
serve_fixtures
serve_signs_site
search_signs_site signs
key Home;   hear 0 "1  Comparisons"
key Return; hear 0 "Text, * lines."
hear 100 "When x < y && y > z holds, z is the least"
expect "条件は a < b です"
expect "End of text."
key q
expect_exit 0
