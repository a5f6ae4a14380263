#!/usr/bin/env python3
"""Instructions the program spends per typed key, every thread counted, by
valgrind's instruction count: deterministic, so two builds compare on a busy
machine too. Each binary is run twice in a pseudo-terminal that answers
status requests: up to the first question, then with KEYS letters typed
there (each after the echo of the one before); the difference over KEYS is
the cost of a key, its echo included.

    bench/key_instructions.py [--keys N] BINARY [BINARY ...]
"""
import argparse
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time


def run(binary, keys, workdir):
    out = os.path.join(workdir, "callgrind.out")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.execvp("valgrind", ["valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=" + out, binary])
    pending = b""

    def wait_for(text, seconds=60):
        nonlocal pending
        limit = time.monotonic() + seconds
        while text not in pending:
            if time.monotonic() > limit:
                sys.exit(f"key_instructions: {binary} never showed {text!r}")
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not ready:
                continue
            data = os.read(fd, 65536)
            pending += data
            answers = data.count(b"\x1b[5n")
            if answers:
                os.write(fd, b"\x1b[0n" * answers)
        pending = pending[pending.index(text) + len(text):]

    wait_for(b"anykey")
    os.write(fd, b" ")
    wait_for(b"Y/N:")
    os.write(fd, b"y")
    wait_for(b"ALIAS: ")
    for i in range(keys):
        key = bytes([ord("a") + i % 26])
        os.write(fd, key)
        wait_for(key)
        time.sleep(0.02)
    time.sleep(0.5)
    os.kill(pid, signal.SIGTERM)
    while True:
        try:
            ready, _, _ = select.select([fd], [], [], 0.5)
            if ready:
                os.read(fd, 65536)
        except OSError:
            pass
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    os.close(fd)
    with open(out) as data:
        for line in data:
            if line.startswith("summary:"):
                return int(line.split()[1])
    sys.exit(f"key_instructions: no count from {binary}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    if subprocess.run(["which", "valgrind"], capture_output=True).returncode != 0:
        sys.exit("key_instructions: needs valgrind (apt install valgrind)")
    for binary in args.binaries:
        with tempfile.TemporaryDirectory() as workdir:
            base = run(os.path.abspath(binary), 0, workdir)
            typed = run(os.path.abspath(binary), args.keys, workdir)
        print(f"{binary}: {(typed - base) / args.keys:,.0f} instructions per key")


if __name__ == "__main__":
    main()
