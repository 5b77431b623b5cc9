#!/usr/bin/env python3
"""Forges Authenticode-signed programs for the upgrade tests.

  forge_signatures.py flip SIGNED.exe OUT.exe
      one byte of the first section's code changed, the signature kept
  forge_signatures.py spliced MAKER.sig FOREIGN.sig OUT.sig
      the maker's signature (DER PKCS#7) with its image digest replaced by
      the foreign program's
  forge_signatures.py spliced-digest MAKER.sig FOREIGN.sig OUT.sig
      the same, with the signed messageDigest attribute made to match the
      patched content as well
  forge_signatures.py attach PROGRAM.exe SIGNATURE.sig OUT.exe
      the signature put into the program's certificate table
"""
import hashlib
import struct
import sys

# AlgorithmIdentifier sha256 with NULL parameters, then OCTET STRING of 32:
# the digest of the image inside SpcIndirectDataContent.
IMAGE_DIGEST = bytes.fromhex("0609608648016503040201" "0500" "0420")
# The messageDigest attribute: its OID, a SET of one OCTET STRING of 32.
MESSAGE_DIGEST = bytes.fromhex("06092a864886f70d010904" "3122" "0420")
# SPC_INDIRECT_DATA_OBJID; its first use is the signed content's type.
INDIRECT_DATA = bytes.fromhex("060a2b060104018237020104")


def after_unique(data, pattern):
    first = data.find(pattern)
    if first < 0 or data.find(pattern, first + 1) >= 0:
        sys.exit(f"pattern {pattern.hex()} not found exactly once")
    return first + len(pattern)


def element(data, at):
    """(start of contents, end) of the DER element whose tag is at `at`."""
    length = data[at + 1]
    start = at + 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[start:start + count], "big")
        start += count
    return start, start + length


def indirect_data_contents(signature):
    at = signature.find(INDIRECT_DATA) + len(INDIRECT_DATA)
    explicit_start, _ = element(signature, at)  # [0] EXPLICIT
    return element(signature, explicit_start)  # SpcIndirectDataContent


def spliced(maker, foreign, patch_message_digest):
    forged = bytearray(maker)
    at = after_unique(maker, IMAGE_DIGEST)
    source = after_unique(foreign, IMAGE_DIGEST)
    forged[at:at + 32] = foreign[source:source + 32]
    if patch_message_digest:
        start, end = indirect_data_contents(forged)
        at = after_unique(forged, MESSAGE_DIGEST)
        forged[at:at + 32] = hashlib.sha256(forged[start:end]).digest()
    return bytes(forged)


def pe_layout(program):
    header = struct.unpack_from("<I", program, 0x3C)[0]
    optional = header + 24
    magic = struct.unpack_from("<H", program, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    sections = optional + struct.unpack_from("<H", program, header + 20)[0]
    return directories + 4 * 8, sections


def flip(program):
    changed = bytearray(program)
    _, sections = pe_layout(program)
    first_code = struct.unpack_from("<I", program, sections + 20)[0]
    changed[first_code + 16] ^= 0x01
    return bytes(changed)


def attach(program, signature):
    security, _ = pe_layout(program)
    table, size = struct.unpack_from("<II", program, security)
    body = bytearray(program[:table] if table and size else program)
    body += b"\0" * (-len(body) % 8)
    entry = struct.pack("<IHH", 8 + len(signature), 0x0200, 0x0002) + signature
    entry += b"\0" * (-len(entry) % 8)
    struct.pack_into("<II", body, security, len(body), len(entry))
    return bytes(body + entry)


def main():
    command, *paths = sys.argv[1:]
    read = [open(p, "rb").read() for p in paths[:-1]]
    if command == "flip":
        result = flip(*read)
    elif command in ("spliced", "spliced-digest"):
        result = spliced(*read, patch_message_digest=command == "spliced-digest")
    elif command == "attach":
        result = attach(*read)
    else:
        sys.exit(__doc__)
    with open(paths[-1], "wb") as out:
        out.write(result)


if __name__ == "__main__":
    main()
