#!/usr/bin/env python3
"""Known answers for the three authenticated envelopes, written independently of the
program with python3's cryptography package and the standard library's base64.

Each row gives the key, the text, the bytes that the secure random source hands out
(in the order they are drawn) and the envelope text that encryption must give. Run
`python3 make_vectors.py > vectors.tsv` here to write the table again; the output
depends on nothing but this file.
"""

import base64
import hashlib

from cryptography.hazmat.primitives import hashes, hmac, padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def digest(algorithm, *parts):
    h = hashes.Hash(algorithm)
    for part in parts:
        h.update(part)
    return h.finalize()


def tag(covered, mac_key, algorithm):
    # The covered bytes are the HMAC key and the MAC key is the message.
    h = hmac.HMAC(covered, algorithm)
    h.update(mac_key)
    return h.finalize()


def aes_cbc_encrypt(key, iv, data):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(data) + padder.finalize()
    # An IV longer than one block is used by its first 16 bytes.
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv[:16])).encryptor()
    return encryptor.update(padded) + encryptor.finalize()


def envelope_text(envelope):
    text = base64.b64encode(envelope).decode("ascii")
    return "\r\n".join(text[i:i + 76] for i in range(0, len(text), 76))


def twofish(text, key, draws):
    key_digest = digest(hashes.SHA512(), key)
    cipher_key, mac_key = key_digest[:32], key_digest[32:]
    iv, salt = draws[:16], draws[16:32]
    cipher = aes_cbc_encrypt(cipher_key, iv, text)
    seed = digest(hashes.SHA256(), cipher_key, salt)
    masked = bytes(c ^ seed[i % 32] for i, c in enumerate(cipher))
    body = salt + iv + masked
    return body + tag(body, mac_key, hashes.SHA256())


def stretch(key, salt):
    h = key
    for _ in range(10000):
        h = digest(hashes.SHA512(), h, salt)
    return h


def quantum_resistant_512(text, key, draws):
    salt, iv = draws[:32], draws[32:48]
    stretched = stretch(key, salt)
    cipher_key, mac_key = stretched[:32], stretched[32:]
    body = salt + iv + aes_cbc_encrypt(cipher_key, iv, text)
    return body + tag(body, mac_key, hashes.SHA512())


def hybrid_quantum_resistant_1024(text, key, draws):
    first = digest(hashes.SHA512(), key)
    second = digest(hashes.SHA512(), key, first)
    inner_key, outer_key, mac_key = first[:32], second[:32], second[32:]
    iv = draws[:32]
    outer = aes_cbc_encrypt(outer_key, iv, aes_cbc_encrypt(inner_key, iv, text))
    return iv + outer + tag(outer, mac_key, hashes.SHA512())


SCHEMES = {
    "twofish": (twofish, 32, 32),
    "qr512": (quantum_resistant_512, 64, 48),
    "hybrid1024": (hybrid_quantum_resistant_1024, 128, 32),
}

TEXTS = [
    b"",
    b"Hello, World!",
    "Grüße, 世界 €".encode("utf-8"),
    ("First line\r\nsecond line with \u00e9\r\n\tthird line, long enough to span "
     "several 76-character lines of Base64 and more than two AES blocks.\n").encode("utf-8"),
]


def keys_for(bound):
    """At the bound, above it, and the bound met by two-byte characters."""
    at_bound = bytes(0x41 + i % 26 for i in range(bound))
    above = bytes(0x61 + i % 26 for i in range(bound + 9))
    two_byte = ("é" * (bound // 2)).encode("utf-8")
    return [at_bound, above, two_byte, at_bound]


def draws_for(name, row, count):
    # Fixed stand-ins for the secure random bytes.
    return hashlib.sha512(f"{name} draws {row}".encode()).digest()[:count]


def main():
    print("# scheme\tkey (hex)\ttext (hex)\trandom draws (hex)\tenvelope text (CR LF written as \\r\\n)")
    for name, (encrypt, bound, draw_count) in SCHEMES.items():
        for row, (text, key) in enumerate(zip(TEXTS, keys_for(bound))):
            draws = draws_for(name, row, draw_count)
            text_field = envelope_text(encrypt(text, key, draws)).replace("\r\n", "\\r\\n")
            print(f"{name}\t{key.hex()}\t{text.hex()}\t{draws.hex()}\t{text_field}")


if __name__ == "__main__":
    main()
