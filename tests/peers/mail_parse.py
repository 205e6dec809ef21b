#!/usr/bin/python3
"""Parses a message with Python's email package and prints what a test checks
as JSON: the decoded headers, the defects, and each leaf part's type, charset,
file name and content (text decoded; other parts as hex)."""
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)

result = {
    "headers": [[name, str(value)] for name, value in message.items()],
    "defects": [type(d).__name__ for d in message.defects],
    "multipart": message.is_multipart(),
    "content_type": message.get_content_type(),
    "parts": [],
}
for part in message.walk():
    if part.is_multipart():
        continue
    entry = {
        "type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "filename": part.get_filename(),
        "defects": [type(d).__name__ for d in part.defects],
    }
    if part.get_content_maintype() == "text":
        entry["text"] = part.get_content()
    else:
        entry["hex"] = part.get_payload(decode=True).hex()
    result["parts"].append(entry)
print(json.dumps(result))
