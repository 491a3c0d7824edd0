#!/usr/bin/env bash
# Writes the seeds of fuzz_RSADecryptString from the test data: real cipher texts
# under the Wycheproof key that the target uses (byte 0 picks the mode), that key,
# and a key too small to carry a byte.
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/corpus/fuzz_RSADecryptString
data=tests/data
{ printf '\x00'; cat $data/string_encryption/rsa_one_block.b64; } > $out/cipher
{ printf '\x00'; cat $data/string_encryption/rsa_pieces.b64; } > $out/cipher_pieces
{ printf '\x01'; cat $data/wycheproof/rsa_oaep_2048_private.pem; } > $out/key
{ printf '\x01'; cat $data/rsa_sizes/private_512.pem; } > $out/key_512
