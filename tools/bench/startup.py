#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the main page's first finished load, and the
memory (PSS of the program and its WebKit child processes) a few seconds later, for Sanvelora beside
a bare WebKitGTK window loading one static page. Run under a display, or it starts Xvfb itself:

    python3 tools/bench/startup.py [--runs 5] [--build build]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                ppid = int(f.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open(f'/proc/{p}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_run(command, marker, env):
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    elapsed = None
    try:
        for line in proc.stderr:
            if marker in line:
                elapsed = (time.monotonic() - start) * 1000
                break
        time.sleep(3)
        memory = pss_kib(proc.pid)
    finally:
        proc.kill()
        proc.wait()
    return elapsed, memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--build', default='build')
    args = parser.parse_args()
    if not os.environ.get('DISPLAY'):
        xvfb = shutil.which('xvfb-run')
        if not xvfb:
            sys.exit('no display and no xvfb-run')
        os.execvp(xvfb, [xvfb, '-a', '-s', '-screen 0 1280x1024x24', sys.executable] + sys.argv)

    home = tempfile.mkdtemp(prefix='sanvelora-bench-')
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config',
               SANVELORA_REPORT_STARTUP='1', SANVELORA_WEBDRIVER_PORT='0')
    targets = [
        ('Sanvelora', [f'{args.build}/src/sanvelora'], 'sanvelora: load-finished main'),
        ('bare WebKitGTK window', [f'{args.build}/tools/bench/bench_bare_window'], 'bare: load-finished main'),
    ]
    results = {}
    for name, command, marker in targets:
        times, memories = [], []
        for _ in range(args.runs):
            elapsed, memory = one_run(command, marker, env)
            if elapsed is not None:
                times.append(elapsed)
            memories.append(memory)
        results[name] = (statistics.median(times) if times else float('nan'), statistics.median(memories))
    shutil.rmtree(home, ignore_errors=True)

    print(f'{"":24} {"start to load-finished":>24} {"memory (PSS)":>14}')
    for name, (ms, kib) in results.items():
        print(f'{name:24} {ms:21.0f} ms {kib / 1024:11.1f} MiB')
    (app_ms, app_kib), (bare_ms, bare_kib) = results['Sanvelora'], results['bare WebKitGTK window']
    print(f'{"ratio":24} {app_ms / bare_ms:23.2f}x {app_kib / bare_kib:13.2f}x   (aim: at most 1.5x)')


if __name__ == '__main__':
    main()
