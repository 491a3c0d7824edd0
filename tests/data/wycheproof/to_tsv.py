#!/usr/bin/env python3
"""Writes the Wycheproof cases the tests replay as tab-separated tables (hex fields)."""
import json
import pathlib

here = pathlib.Path(__file__).resolve().parent


def load(name):
    return json.loads((here / name).read_text())


def write(name, header, rows):
    lines = ["# " + "\t".join(header)] + ["\t".join(str(f) for f in row) for row in rows]
    (here / name).write_text("\n".join(lines) + "\n")


aes = load("aes_cbc_pkcs5_test.json")
write("aes256_cbc_pkcs7.tsv", ["tcId", "key", "iv", "msg", "ct", "result"],
      [[t["tcId"], t["key"], t["iv"], t["msg"], t["ct"], t["result"]]
       for g in aes["testGroups"] if g["keySize"] == 256 for t in g["tests"]])

for bits in (256, 512):
    data = load(f"hmac_sha{bits}_test.json")
    write(f"hmac_sha{bits}.tsv", ["tcId", "tagBits", "key", "msg", "tag", "result"],
          [[t["tcId"], g["tagSize"], t["key"], t["msg"], t["tag"], t["result"]]
           for g in data["testGroups"] for t in g["tests"]])

rsa = load("rsa_oaep_2048_sha256_mgf1sha256_test.json")
group = rsa["testGroups"][0]
(here / "rsa_oaep_2048_private.pem").write_text(group["privateKeyPem"])
write("rsa_oaep_2048_sha256.tsv", ["tcId", "msg", "ct", "label", "result"],
      [[t["tcId"], t["msg"], t["ct"], t["label"], t["result"]] for t in group["tests"]])
