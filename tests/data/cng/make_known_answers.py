#!/usr/bin/env python3
"""Writes the SHA-256 known answers that the CNG digest tests compare with,
computed with Python's hashlib and written in upper-case hexadecimal.

sha256_upper.tsv: text bytes in hex, digest.
sha256_zeros.tsv: a count of zero bytes, digest of that many zero bytes.
sha256_repeated.tsv: a piece of text in hex, how many times it is repeated,
    digest of the repeated text (the texts above once each, then 1 MB texts).
"""
import hashlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))

TEXTS = [
    b"",
    b"abc",
    "Gr\u00fc\u00dfe, \u4e16\u754c \u20ac".encode("utf-8"),
    b"nul\x00inside",
    b"a" * 55,   # the longest text that fits one block with its padding
    b"a" * 56,   # the shortest that needs a second block
    b"a" * 64,
    bytes(range(256)) * 4,
]

REPEATED = [(text, 1) for text in TEXTS] + [
    (b"a", 1000000),
    (bytes(range(256)), 4096),
    (b"\x00", 1 << 20),
]

ZERO_COUNTS = [2**32 + 1]  # one byte more than one 32-bit count can hold


def zeros_digest(count):
    digest = hashlib.sha256()
    chunk = bytes(1 << 20)
    while count >= len(chunk):
        digest.update(chunk)
        count -= len(chunk)
    digest.update(bytes(count))
    return digest.hexdigest().upper()


with open(os.path.join(HERE, "sha256_upper.tsv"), "w") as out:
    out.write("# text as hex\tSHA-256 of it in upper-case hex (hashlib)\n")
    for text in TEXTS:
        out.write(f"{text.hex()}\t{hashlib.sha256(text).hexdigest().upper()}\n")

with open(os.path.join(HERE, "sha256_zeros.tsv"), "w") as out:
    out.write("# count of zero bytes\tSHA-256 of them in upper-case hex (hashlib)\n")
    for count in ZERO_COUNTS:
        out.write(f"{count}\t{zeros_digest(count)}\n")

with open(os.path.join(HERE, "sha256_repeated.tsv"), "w") as out:
    out.write("# piece as hex\ttimes\tSHA-256 of the repeated piece in upper-case hex (hashlib)\n")
    for piece, times in REPEATED:
        digest = hashlib.sha256(piece * times).hexdigest().upper()
        out.write(f"{piece.hex()}\t{times}\t{digest}\n")
