# What the end-to-end drivers share: running the desktop's tools, sending
# keys the way a user's keyboard does, and waiting for a condition.
import subprocess
import time


# How long a wait for a condition goes on before it fails: long enough for a
# loaded two-core machine; a passing run waits only as long as it takes.
DEADLINE_S = 30.0


class Failure(Exception):
    pass


def step(text):
    print("--", text, flush=True)


def run(*args):
    return subprocess.run(args, check=False, capture_output=True, text=True).stdout


def key(*names):
    # Plain XTEST keys: only these reach global grabs.
    run("xdotool", "key", *names)


def wait_for(what, predicate, timeout_s=DEADLINE_S, interval_s=0.1):
    """Polls `predicate` until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval_s)
