#!/usr/bin/python3
"""Reads a message as a mail program would (Python's email package) and
prints what it found as JSON: the decoded header fields, the text, the
attachments and any defects the parser saw."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser


def main():
    with open(sys.argv[1], "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    body = msg.get_body(preferencelist=("plain",))
    out = {
        "headers": [[k, str(v)] for k, v in msg.items()],
        "subject": str(msg["Subject"]) if msg["Subject"] is not None else None,
        "from": [[a.display_name, a.addr_spec] for a in msg["From"].addresses] if msg["From"] is not None else [],
        "to": [a.addr_spec for a in msg["To"].addresses] if msg["To"] is not None else [],
        "bcc": [a.addr_spec for a in msg["Bcc"].addresses] if msg["Bcc"] is not None else [],
        "body": body.get_content() if body is not None else None,
        "attachments": [
            {
                "filename": part.get_filename(),
                "type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            }
            for part in msg.iter_attachments()
        ],
        "defects": [str(d) for d in msg.defects]
        + [str(d) for part in msg.walk() for d in part.defects],
    }
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
