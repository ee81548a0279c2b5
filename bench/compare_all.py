#!/usr/bin/python3
# Encodes every sequence of the benchmark (the shared corpus, the probe
# corpus and the captures of real programs) with bench_gifenc and with every
# anchor encoder, on all cores and on two cores (taskset -c 0,1), and prints
# bytes, PSNR and wall time of each, with a flag wherever ours is not the
# smallest file, not the best PSNR or not under the time goal.
#
#   /usr/bin/python3 bench/compare_all.py BUILD_DIR WORK_DIR [SEQUENCE...] [--fresh] [--cores all|two]
#
# Anchors: ffmpeg's palettegen/paletteuse with stats_mode=diff (the reference
# command; all times are ratios to it, measured in the same run, median of 3),
# ffmpeg with a palette per frame, the same followed by gifsicle -O3, gifski
# and ImageMagick's -layers Optimize. The anchors other than the reference
# run once; their files and times are kept in WORK_DIR/anchors and reused
# (their output does not depend on our code) unless --fresh is given. Ours:
# bench_gifenc --stream (PNG decoding included, as the anchors decode their
# PNGs), median of 3.
#
# WORK_DIR receives the sequences (made on first use: gen_corpus.py,
# bench/probe_corpus.py, bench/capture_programs.sh) and the output files.
# Bench-only tools: ffmpeg, gifsicle, ImageMagick (Debian packages) and
# gifski (the npm package, installed into ~/.cache/tamrow-bench on first use).
import json, os, statistics, subprocess, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = '/work/shared/bench'
GOAL = {'all': 0.5, 'two': 0.8}
PREFIX = {'all': [], 'two': ['taskset', '-c', '0,1']}
IM = '/usr/bin/convert-im6.q16'
GIFSKI_DIR = os.path.expanduser('~/.cache/tamrow-bench/gifski')
GIFSKI = os.path.join(GIFSKI_DIR, 'node_modules/gifski/bin/debian/gifski')


def run(cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, **kw)


def wall(cmd, **kw):
    t = time.monotonic()
    run(cmd, **kw)
    return time.monotonic() - t


# Debian's ImageMagick policy allows 256 MiB of pixels, less than 60 full-HD
# frames take; this one allows what the machine has.
IM_POLICY = """<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
"""


def ensure_tools():
    missing = [p for p, exe in (('ffmpeg', '/usr/bin/ffmpeg'), ('gifsicle', '/usr/bin/gifsicle'),
                                ('imagemagick', IM)) if not os.path.exists(exe)]
    if missing:
        run(['apt-get', 'install', '-y'] + missing)
    if not os.path.exists(GIFSKI):
        os.makedirs(GIFSKI_DIR, exist_ok=True)
        run(['npm', 'install', '--prefix', GIFSKI_DIR, 'gifski@1.7.1'])


def sequences(work, wanted):
    if not os.path.isdir(os.path.join(work, 'corpus', 'typing')):
        run(['/usr/bin/python3', os.path.join(SHARED, 'gen_corpus.py'), '--out', os.path.join(work, 'corpus')])
    if not os.path.isdir(os.path.join(work, 'probe', 'term')):
        run(['/usr/bin/python3', os.path.join(HERE, 'probe_corpus.py'), os.path.join(work, 'probe')])
    if not os.path.isdir(os.path.join(work, 'real', 'xterm-drag')):
        run(['taskset', '-c', '4-14', os.path.join(HERE, 'capture_programs.sh'), os.path.join(work, 'real')])
    found = []
    for group in ('corpus', 'probe', 'real'):
        for name in sorted(os.listdir(os.path.join(work, group))):
            if not wanted or name in wanted:
                found.append((name, os.path.join(work, group, name)))
    return found


def frames_of(seq):
    delays = [int(x) for x in open(os.path.join(seq, 'delays.txt')).read().split()]
    return [os.path.join(seq, 'frames', '%04d.png' % i) for i in range(len(delays))], delays


def ffconcat(seq, out_dir):
    frames, delays = frames_of(seq)
    path = os.path.join(out_dir, os.path.basename(seq) + '.ffconcat')
    with open(path, 'w') as f:
        f.write('ffconcat version 1.0\n')
        for p, d in zip(frames, delays):
            f.write("file '%s'\noption framerate 100\nduration %g\n" % (p, d / 100))
        f.write("file '%s'\noption framerate 100\n" % frames[-1])
    return path, len(frames), delays[-1]


def ffmpeg_cmd(seq, out_dir, graph, out):
    lst, n, last = ffconcat(seq, out_dir)
    return ['ffmpeg', '-nostdin', '-loglevel', 'error', '-y', '-f', 'concat', '-safe', '0', '-i', lst,
            '-filter_complex', graph, '-fps_mode', 'passthrough', '-frames:v', str(n), '-loop', '0',
            '-final_delay', str(last), '-f', 'gif', out]


DIFF = '[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=sierra2_4a:diff_mode=rectangle'
SINGLE = '[0:v]split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1'


def anchor(name, seq, out, prefix, out_dir):
    """Encodes seq with one slow anchor; returns its wall seconds."""
    frames, delays = frames_of(seq)
    if name == 'ffmpeg-frame':
        return wall(prefix + ffmpeg_cmd(seq, out_dir, SINGLE, out))
    if name == 'ffmpeg+gifsicle':
        mid = out + '.ffmpeg.gif'
        t = wall(prefix + ffmpeg_cmd(seq, out_dir, SINGLE, mid))
        t += wall(prefix + ['gifsicle', '-O3', mid, '-o', out])
        os.remove(mid)
        return t
    if name == 'gifski':
        # gifski takes one frame rate: the most common delay's
        fps = 100 / statistics.mode(delays)
        from PIL import Image
        width = Image.open(frames[0]).size[0]
        return wall(prefix + [GIFSKI, '-q', '-W', str(width), '--fps', '%g' % fps, '-o', out] + frames)
    if name == 'imagemagick':
        args = [IM, '-loop', '0']
        for p, d in zip(frames, delays):
            args += ['-delay', str(d), p]
        policy = os.path.join(out_dir, 'imagemagick')
        os.makedirs(policy, exist_ok=True)
        open(os.path.join(policy, 'policy.xml'), 'w').write(IM_POLICY)
        return wall(prefix + args + ['-layers', 'Optimize', out], env=dict(os.environ, MAGICK_CONFIGURE_PATH=policy))
    raise ValueError(name)


SLOW = ['ffmpeg-frame', 'ffmpeg+gifsicle', 'gifski', 'imagemagick']


def psnr(seq, gif):
    r = json.loads(subprocess.run(['/usr/bin/python3', os.path.join(SHARED, 'measure.py'), seq, gif, '--no-ssim'],
                                  check=True, capture_output=True, text=True).stdout)
    return r['psnr_mean']


def ours(gifenc, seq, out, prefix):
    text = subprocess.run(prefix + [gifenc, seq, out, '--repeat', '3', '--stream'], check=True,
                          capture_output=True, text=True).stdout
    for line in text.splitlines():
        if 'writeFile end:' in line:
            return float(line.split('writeFile end:')[1].split('ms')[0]) / 1000
    raise RuntimeError(text)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    fresh = '--fresh' in sys.argv
    modes = ['all', 'two']
    if '--cores' in sys.argv:
        modes = [sys.argv[sys.argv.index('--cores') + 1]]
        args.remove(modes[0])
    build, work, wanted = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2:]
    gifenc = os.path.join(build, 'bench', 'bench_gifenc')
    ensure_tools()
    seqs = sequences(work, wanted)
    out_dir = os.path.join(work, 'out')
    os.makedirs(out_dir, exist_ok=True)
    cache_path = os.path.join(work, 'anchors', 'results.json')
    os.makedirs(os.path.dirname(cache_path), exist_ok=True)
    cache = {} if fresh or not os.path.exists(cache_path) else json.load(open(cache_path))
    rows = []
    for mode in modes:
        prefix = PREFIX[mode]
        for name, seq in seqs:
            ref_gif = os.path.join(out_dir, 'ffmpeg-%s.gif' % name)
            ref_t = statistics.median(wall(prefix + ffmpeg_cmd(seq, out_dir, DIFF, ref_gif)) for _ in range(3))
            res = {'ffmpeg': (os.path.getsize(ref_gif), psnr(seq, ref_gif), ref_t)}
            for a in SLOW:
                key = '%s/%s/%s' % (mode, a, name)
                gif = os.path.join(work, 'anchors', '%s-%s-%s.gif' % (a, mode, name))
                if key not in cache or not os.path.exists(gif):
                    t = anchor(a, seq, gif, prefix, out_dir)
                    cache[key] = (os.path.getsize(gif), psnr(seq, gif), t)
                    json.dump(cache, open(cache_path, 'w'), indent=1)
                res[a] = tuple(cache[key])
            our_gif = os.path.join(out_dir, 'ours-%s-%s.gif' % (mode, name))
            our_t = ours(gifenc, seq, our_gif, prefix)
            our = (os.path.getsize(our_gif), psnr(seq, our_gif), our_t)
            rows.append((name, mode, our, res))
            print_row(name, mode, our, res, sys.stderr)
            sys.stderr.flush()
    print_table(rows)


def flags(mode, our, res):
    f = []
    if our[0] > min(r[0] for r in res.values()):
        f.append('BYTES')
    if our[1] < max(r[1] for r in res.values()) - 0.005:
        f.append('PSNR')
    if our[2] / res['ffmpeg'][2] >= GOAL[mode]:
        f.append('TIME')
    return ' '.join(f) or 'ok'


def cell(r, ref_t):
    return '%s B, %.2f dB, %.2fx' % ('{:,}'.format(r[0]), r[1], r[2] / ref_t)


def print_row(name, mode, our, res, f):
    print('%s %s: ours %s | ffmpeg %.2f s | %s' % (name, mode, cell(our, res['ffmpeg'][2]), res['ffmpeg'][2], flags(mode, our, res)), file=f)


def print_table(rows):
    names = ['ffmpeg'] + SLOW
    print('| sequence | cores | ours | ' + ' | '.join(names) + ' | ffmpeg s | flags |')
    print('|' + '---|' * (len(names) + 5))
    for name, mode, our, res in rows:
        ref_t = res['ffmpeg'][2]
        print('| %s | %s | %s | %s | %.2f | %s |' % (name, mode, cell(our, ref_t), ' | '.join(cell(res[a], ref_t) for a in names),
                                                 ref_t, flags(mode, our, res)))
    print('\ncells: bytes, PSNR mean, wall time / ffmpeg reference time in the same run; flags: BYTES (not the smallest), '
          'PSNR (not the best), TIME (not under %.1fx on all cores, %.1fx on two)' % (GOAL['all'], GOAL['two']))


if __name__ == '__main__':
    main()
