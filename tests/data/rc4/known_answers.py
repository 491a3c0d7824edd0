#!/usr/bin/env python3
"""Writes known_answers.tsv: RC4 outputs computed with the Python `cryptography` package.

Each row holds key bytes, text bytes and the output bytes; the tests read every byte as
the character of that code point. Run here: /usr/bin/python3 known_answers.py
"""
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms


def rc4(key, data):
    return Cipher(algorithms.ARC4(key), mode=None).encryptor().update(data)


rows = [
    # A key of zero bytes schedules alike whatever its length: stands for the empty key.
    ("zero key", bytes(5), b"Attack at dawn"),
    ("32-character key", b"0123456789abcdefABCDEFGHIJKLMNOP", b"The quick brown fox jumps over the lazy dog."),
    ("every byte value", bytes(range(224, 256)), bytes(range(256)) + bytes(range(255, -1, -1))),
    ("high key bytes", bytes([0xFF, 0xAC, 0x80, 0xC3, 0xA9]), "Zürich, 10 £ ½".encode("latin-1")),
]

with open("known_answers.tsv", "w") as out:
    out.write("# RC4 known answers, made by known_answers.py with the Python cryptography package\n")
    out.write("# name\tkey (hex)\ttext (hex)\toutput (hex)\n")
    for name, key, text in rows:
        out.write(f"{name}\t{key.hex()}\t{text.hex()}\t{rc4(key, text).hex()}\n")
