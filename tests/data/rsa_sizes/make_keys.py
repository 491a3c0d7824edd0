#!/usr/bin/env python3
"""RSA key pairs of several sizes for the tests of keys too small for RSA-OAEP
with SHA-256, made by the openssl command line, independently of the program.

Writes, beside this script:
  private_<bits>.pem, public_<bits>.pem   PKCS#8 and SubjectPublicKeyInfo texts for
                                          512, 528 (a 66-byte modulus, one byte too
                                          small), 536 (the smallest whole-byte size
                                          that carries a byte) and 2048 bits
  private_0.pem                           a crafted PKCS#8 RSA key whose modulus is 0
Each run writes different but equally valid pairs.
"""
import base64
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def der(tag, body):
    if len(body) < 128:
        length = bytes([len(body)])
    else:
        size = len(body).to_bytes((len(body).bit_length() + 7) // 8, "big")
        length = bytes([0x80 | len(size)]) + size
    return bytes([tag]) + length + body


def der_integer(value):
    return der(0x02, value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big"))


def zero_modulus_key():
    # version, n = 0, e = 65537, then d, p, q, dp, dq, qinv all 1.
    rsa = der(0x30, b"".join(der_integer(v) for v in [0, 0, 65537, 1, 1, 1, 1, 1, 1]))
    algorithm = der(0x30, der(0x06, bytes.fromhex("2a864886f70d010101")) + b"\x05\x00")
    info = der(0x30, der_integer(0) + algorithm + der(0x04, rsa))
    text = base64.b64encode(info).decode()
    lines = [text[i : i + 64] for i in range(0, len(text), 64)]
    return "-----BEGIN PRIVATE KEY-----\n" + "\n".join(lines) + "\n-----END PRIVATE KEY-----\n"


for bits in (512, 528, 536, 2048):
    private, public = HERE / f"private_{bits}.pem", HERE / f"public_{bits}.pem"
    openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", f"rsa_keygen_bits:{bits}", "-out", str(private))
    openssl("pkey", "-in", str(private), "-pubout", "-out", str(public))
(HERE / "private_0.pem").write_text(zero_modulus_key())
