#!/usr/bin/env python3
"""Joins the RFC 6229 keystream files into rfc6229.tsv: key, offset, keystream (hex).

Every vector encrypts 16 zero bytes, so its cipher text is the keystream at that offset.
Run here after replacing a file: python3 to_tsv.py
"""
import glob


def vectors(path):
    entry = {}
    for line in open(path):
        line = line.strip()
        if " = " not in line:
            continue
        name, value = line.split(" = ", 1)
        entry[name] = value
        if name == "CIPHERTEXT":
            assert set(entry["PLAINTEXT"]) == {"0"}, path
            yield entry["KEY"], int(entry["OFFSET"]), value
            entry = {}


rows = []
for path in sorted(glob.glob("rfc-6229-*.txt"), key=lambda p: int(p[9:-4])):
    rows.extend(vectors(path))

with open("rfc6229.tsv", "w") as out:
    out.write("# RFC 6229 RC4 keystreams, made by to_tsv.py from rfc-6229-*.txt\n")
    out.write("# key (hex)\toffset\tkeystream (hex, 16 bytes)\n")
    for key, offset, stream in rows:
        out.write(f"{key}\t{offset}\t{stream}\n")
print(len(rows), "vectors")
