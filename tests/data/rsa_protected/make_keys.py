#!/usr/bin/env python3
"""RSA private keys protected by a passphrase, in the two PEM forms that a user may
paste, made by the openssl command line, independently of the program.

Writes, beside this script:
  pkcs8_aes256.pem        "ENCRYPTED PRIVATE KEY": PKCS#8 under PBES2 with AES-256-CBC
  traditional_aes256.pem  "RSA PRIVATE KEY" with the Proc-Type and DEK-Info headers
The passphrase of both is "passphrase"; each run writes different keys.
"""
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
PASSPHRASE = "pass:passphrase"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


pkcs8 = HERE / "pkcs8_aes256.pem"
openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
        "-aes256", "-pass", PASSPHRASE, "-out", str(pkcs8))
openssl("rsa", "-in", str(pkcs8), "-passin", PASSPHRASE, "-traditional", "-aes256",
        "-passout", PASSPHRASE, "-out", str(HERE / "traditional_aes256.pem"))
