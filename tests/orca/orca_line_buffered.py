#!/usr/bin/python3
"""Starts Orca as `orca ARG...` does, with two changes a test needs.

Orca writes its debug log (--debug-file), which holds every utterance as a line
"SPEECH OUTPUT: '...'", through a block-buffered file: a test would hear what
Orca said many seconds late. Here that file is line-buffered.

Orca refuses to start while any other process of the same user is called
"orca", anywhere on the machine; a test's Orca runs in a session of its own
(its session bus, its X server), so only an Orca of that session counts.
"""
import builtins
import os
import sys

ORCA = "/usr/bin/orca"


def line_buffered_open(file, mode="r", *args, **kwargs):
    if "w" in mode or "a" in mode:
        kwargs["buffering"] = 1
    return builtins.open(file, mode, *args, **kwargs)


def orcas_of_this_session():
    """Other processes called orca on this session bus."""
    own = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "").encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with builtins.open(f"/proc/{entry}/comm", "rb") as comm:
                if comm.read().strip() != b"orca":
                    continue
            with builtins.open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:
            continue  # ended meanwhile, or not ours to read
        if b"DBUS_SESSION_BUS_ADDRESS=" + own in variables:
            found.append(int(entry))
    return found


with builtins.open(ORCA, encoding="utf-8") as script:
    code = compile(script.read(), ORCA, "exec")
orca = {"__name__": "orca_script", "__file__": ORCA}
exec(code, orca)
# Looked up in the script's globals when main() runs, before the builtins.
orca["open"] = line_buffered_open
orca["otherOrcas"] = orcas_of_this_session
sys.argv[0] = ORCA
sys.exit(orca["main"]())
