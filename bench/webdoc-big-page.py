#!/usr/bin/env python3
"""Writes a generated test page of about 1 MB: deep nesting, tables, many links and
character references. Usage: webdoc-big-page.py OUTPUT [SIZE_BYTES]"""
import random
import sys

def main():
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    rnd = random.Random(20261216)
    words = ("alpha beta gamma delta page link table cell value reading voice menu "
             "search result document line headline anchor quote text browser").split()
    refs = ["&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;", "&#169;", "&#x3042;", "&hellip;",
            "&#12354;", "&copy;", "&yen;"]
    parts = ['<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
             '<title>Generated page</title><style>td { padding: 1px }</style>'
             '<script>var x = "<a href=no>";</script></head>\n<body>\n']
    n = 0
    length = sum(map(len, parts))
    while length < size:
        n += 1
        depth = rnd.randint(3, 24)
        block = ['<div class="d%d">' % i for i in range(depth)]
        block.append('<h%d id="s%d">Section %d %s</h%d>\n' % (depth % 6 + 1, n, n, rnd.choice(words), depth % 6 + 1))
        sentence = " ".join(rnd.choice(words) for _ in range(rnd.randint(8, 30)))
        block.append('<p>%s %s. More %s, and <a href="/p/%d.html">link %d</a> or '
                     '<a href="http://example.org/%d?q=%d&amp;r=%s">%s</a>.</p>\n'
                     % (sentence.capitalize(), rnd.choice(refs), rnd.choice(words), n, n, n, n,
                        rnd.choice(words), rnd.choice(words)))
        if n % 3 == 0:
            rows = []
            for r in range(rnd.randint(2, 8)):
                cells = "".join('<td>%s %s <a href="c%d_%d.html">%s</a></td>'
                                % (rnd.choice(words), rnd.choice(refs), r, c, rnd.choice(words))
                                for c in range(4))
                rows.append("<tr>%s</tr>" % cells)
            block.append('<table><tr><th>Name</th><th>Value</th><th>A</th><th>B</th></tr>%s</table>\n'
                         % "".join(rows))
        if n % 5 == 0:
            block.append('<ul>%s</ul>\n' % "".join('<li><a href="#s%d">go %d</a></li>' % (i, i)
                                                 for i in range(max(1, n - 5), n)))
        if n % 7 == 0:
            block.append('<ol type="a">%s</ol>\n' % "".join('<li>%s</li>' % rnd.choice(words) for _ in range(4)))
            block.append('<p>Write to someone%d@example.com or see http://www.example.net/%d</p>\n' % (n, n))
        block.append('<!-- comment %d -->' % n)
        block.extend('</div>' for _ in range(depth))
        block.append("\n")
        text = "".join(block)
        parts.append(text)
        length += len(text)
    parts.append("</body></html>\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(parts))

if __name__ == "__main__":
    main()
