# An English user walks the first-run wizard, the Orca offer, a refused module's message in debug
# mode, every site's search dialog, a search that finds nothing and every menu: every text heard
# is English (names aside), a count of one is singular, and a message is heard apart from what
# follows it.
# Limit: 420 s
WALK_LANG=en
WALK_SAID=("The Finish button ends the set-up\. Now set to [A-Z]" "\(1 item\)"
           "Nothing was found, Search sites\."
           "Main voice\. Now set to Volume [0-9]+, Speed [0-9]+, Pitch [0-9]+\.")
words_walk
