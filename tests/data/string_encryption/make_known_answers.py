#!/usr/bin/env python3
"""Known answers for the string-encryption tests, computed with Python's
cryptography package and hashlib, independently of the program.

Writes, beside this script:
  envelopes.tsv   AES-256-CBC and Blowfish-CBC envelopes: name, cipher, key, IV,
                  text (hex) and the file that holds the envelope text
  *.b64           each envelope exactly: Base64 of IV + cipher text, lines of 76
                  characters joined by CRLF, no break after the last line
  rsa.tsv         RSA-OAEP (SHA-256, MGF1-SHA-256) texts of several blocks under the
                  Wycheproof key in ../wycheproof, and their envelope files
  digests.tsv     SHA-256, SHA-512 and SHA3-256 of a few texts (hex)

The symmetric envelopes are reproducible: IVs are derived from the case names.
RSA-OAEP is randomised, so each run writes different but equally valid RSA files.
Run it with the Debian python3 (cryptography 38) or a newer one.
"""
import base64
import hashlib
import pathlib
import warnings

from cryptography.hazmat.primitives import hashes, padding, serialization
from cryptography.hazmat.primitives.asymmetric import padding as asym_padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        Blowfish = algorithms.Blowfish

here = pathlib.Path(__file__).resolve().parent


def envelope_text(data):
    one_line = base64.b64encode(data).decode("ascii")
    return "\r\n".join(one_line[i:i + 76] for i in range(0, len(one_line), 76))


def cbc_encrypt(algorithm, block_bits, iv, text):
    padder = padding.PKCS7(block_bits).padder()
    padded = padder.update(text) + padder.finalize()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        encryptor = Cipher(algorithm, modes.CBC(iv)).encryptor()
    return encryptor.update(padded) + encryptor.finalize()


def write_table(name, header, rows):
    lines = ["# " + "\t".join(header)] + ["\t".join(row) for row in rows]
    (here / name).write_text("\n".join(lines) + "\n")


aes_key = b"Zq8#mV2!pL4@xR7$tN1%wB5^yC9&hJ3*"
blowfish_key = b"k3Y!fR9@Lw2#Qz7$Mn5%Tb8^Hx4&Vc6*"
utf8_text = "Grüße, 世界 € — ünïcødé".encode("utf-8")
long_text = ("The quick brown fox jumps over the lazy dog; " * 5).encode("ascii")

symmetric_cases = [
    ("aes_empty", "aes", aes_key, b""),
    ("aes_ascii", "aes", aes_key, b"Attack at dawn!"),
    ("aes_one_block", "aes", aes_key, b"0123456789abcdef"),
    ("aes_utf8", "aes", aes_key, utf8_text),
    ("aes_lines", "aes", aes_key, long_text),
    ("blowfish_empty", "blowfish", blowfish_key, b""),
    ("blowfish_ascii", "blowfish", blowfish_key, b"Attack at dawn!"),
    ("blowfish_utf8", "blowfish", blowfish_key, utf8_text),
    ("blowfish_lines", "blowfish", blowfish_key, long_text),
    ("blowfish_key4", "blowfish", b"w%9Q", b"four-byte key"),
    ("blowfish_key56", "blowfish", bytes(range(0x21, 0x21 + 56)), b"fifty-six-byte key"),
]

rows = []
for name, cipher, key, text in symmetric_cases:
    assert len(set(key)) > 1, "a key of one repeated byte hides key-handling faults"
    iv = hashlib.sha256(name.encode("ascii")).digest()[:16]
    if cipher == "aes":
        body = cbc_encrypt(algorithms.AES(key), 128, iv, text)
    else:
        # Blowfish's block is 8 bytes; the envelope stores 16 IV bytes and CBC uses
        # the first 8.
        body = cbc_encrypt(Blowfish(key), 64, iv[:8], text)
    file_name = name + ".b64"
    (here / file_name).write_bytes(envelope_text(iv + body).encode("ascii"))
    rows.append([name, cipher, key.hex(), iv.hex(), text.hex(), file_name])
write_table("envelopes.tsv", ["name", "cipher", "key", "iv", "text", "file"], rows)

private_key = serialization.load_pem_private_key(
    (here.parent / "wycheproof" / "rsa_oaep_2048_private.pem").read_bytes(), password=None)
oaep = asym_padding.OAEP(mgf=asym_padding.MGF1(hashes.SHA256()), algorithm=hashes.SHA256(), label=None)
piece = 256 - 2 * 32 - 2
rows = []
for name, text in [("rsa_one_block", b"RSA text"), ("rsa_pieces", utf8_text * 20 + long_text)]:
    pieces = [text[i:i + piece] for i in range(0, len(text), piece)] or [b""]
    cipher = b"".join(private_key.public_key().encrypt(p, oaep) for p in pieces)
    assert b"".join(private_key.decrypt(cipher[i:i + 256], oaep) for i in range(0, len(cipher), 256)) == text
    file_name = name + ".b64"
    (here / file_name).write_bytes(envelope_text(cipher).encode("ascii"))
    rows.append([name, "wycheproof/rsa_oaep_2048_private.pem", text.hex(), file_name])
write_table("rsa.tsv", ["name", "private key file", "text", "file"], rows)


def first_with_leading_zero(algorithm):
    # A digest that starts with a zero byte shows any cut at the first NUL.
    n = 0
    while hashlib.new(algorithm, b"zero %d" % n).digest()[0] != 0:
        n += 1
    return b"zero %d" % n


published = {
    # FIPS 180-4 and FIPS 202 examples.
    (b"", "sha256"): "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
    (b"abc", "sha256"): "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    (b"", "sha3_256"): "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a",
    (b"abc", "sha3_256"): "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532",
    (b"abc", "sha512"): "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
}
rows = []
for name, text in [("empty", b""), ("abc", b"abc"), ("utf8", utf8_text),
                   ("sha256_zero_first", first_with_leading_zero("sha256")),
                   ("sha512_zero_first", first_with_leading_zero("sha512"))]:
    digests = [hashlib.new(a, text).hexdigest() for a in ("sha256", "sha512", "sha3_256")]
    for algorithm, value in zip(("sha256", "sha512", "sha3_256"), digests):
        assert published.get((text, algorithm), value) == value
    rows.append([name, text.hex()] + digests)
write_table("digests.tsv", ["name", "text", "sha256", "sha512", "sha3_256"], rows)
