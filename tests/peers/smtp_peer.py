#!/usr/bin/python3
"""An SMTP server for the tests, on Debian's aiosmtpd.

Every accepted message is kept in --out as N.eml (the bytes as received, dot
transparency undone) and N.json (the envelope). Every command the server reads
is appended to --out/commands.log, so a test sees what crossed the wire.

Modes: --tls none|starttls|implicit. --auth USER:PASSWORD offers AUTH (LOGIN
and PLAIN, --no-login leaves LOGIN out) also on plain links. Faults:
--refuse-rcpt PREFIX answers 550 to recipients starting with it;
--drop-in-data closes the link after the first lines of the message;
--drop-after-250 closes the link right after accepting the message.
"""
import argparse
import asyncio
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--tls", default="none", choices=["none", "starttls", "implicit"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth")
    parser.add_argument("--no-login", action="store_true")
    parser.add_argument("--refuse-rcpt")
    parser.add_argument("--drop-in-data", action="store_true")
    parser.add_argument("--drop-after-250", action="store_true")
    parser.add_argument("--stall-in-data", action="store_true")
    parser.add_argument("--delay-data", type=float, default=0.0)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    log_path = os.path.join(args.out, "commands.log")

    def log(line):
        with open(log_path, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    class Handler:
        count = 0

        async def handle_RCPT(self, server, session, envelope, address, options):
            if args.refuse_rcpt and address.startswith(args.refuse_rcpt):
                return "550 5.1.1 No such user here"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            Handler.count += 1
            base = os.path.join(args.out, str(Handler.count))
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w", encoding="utf-8") as f:
                json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
            if args.drop_after_250:
                asyncio.get_running_loop().call_soon(server.transport.close)
            return "250 OK message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user, _, password = args.auth.partition(":")
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        log("AUTH-RESULT %s %s" % (mechanism, "ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False)

    class LoggingSMTP(SMTP):
        async def smtp_DATA(self, arg):
            if args.drop_in_data:
                log("DATA")
                await self.push("354 End data with <CR><LF>.<CR><LF>")
                for _ in range(3):
                    await self._reader.readline()
                self.transport.close()
                return
            if args.stall_in_data:
                # Takes the command, then neither reads the message nor answers.
                log("DATA")
                await self.push("354 End data with <CR><LF>.<CR><LF>")
                await asyncio.sleep(3600)
                return
            if args.delay_data > 0:
                # Takes the command and answers it only after a while.
                log("DATA")
                await asyncio.sleep(args.delay_data)
            return await super().smtp_DATA(arg)

        async def push(self, status):
            log("> " + (status.decode() if isinstance(status, bytes) else status))
            return await super().push(status)

    context = None
    if args.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    kwargs = dict(hostname="peer.test", ident="rankwright-test-peer", auth_require_tls=False)
    if args.auth:
        kwargs["authenticator"] = authenticator
        if args.no_login:
            kwargs["auth_exclude_mechanism"] = ["LOGIN"]
    else:
        kwargs["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]
    if args.tls == "starttls":
        kwargs["tls_context"] = context

    class Recording(LoggingSMTP):
        async def smtp_EHLO(self, hostname):
            log("EHLO " + hostname)
            return await super().smtp_EHLO(hostname)

        async def smtp_HELO(self, hostname):
            log("HELO " + hostname)
            return await super().smtp_HELO(hostname)

        async def smtp_AUTH(self, arg):
            log("AUTH " + arg.split(" ")[0])
            return await super().smtp_AUTH(arg)

        async def smtp_STARTTLS(self, arg):
            log("STARTTLS")
            return await super().smtp_STARTTLS(arg)

        async def smtp_MAIL(self, arg):
            log("MAIL " + arg)
            return await super().smtp_MAIL(arg)

        async def smtp_RCPT(self, arg):
            log("RCPT " + arg)
            return await super().smtp_RCPT(arg)

        async def smtp_QUIT(self, arg):
            log("QUIT")
            return await super().smtp_QUIT(arg)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(
            lambda: Recording(Handler(), **kwargs), "127.0.0.1", args.port,
            ssl=context if args.tls == "implicit" else None)
        async with server:
            await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
