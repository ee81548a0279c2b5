#!/bin/bash
# Encodes the benchmark corpus with bench_gifenc and with the ffmpeg
# reference command, in the same run, and prints size, PSNR and wall time
# of each (all cores and two cores).
#
#   bench/compare.sh BUILD_DIR WORK_DIR [SEQUENCE...]
#
# BUILD_DIR holds bench/bench_gifenc (a Release build); WORK_DIR receives the
# corpus (generated once) and the output files.
set -euo pipefail
build=$(realpath "$1"); work=$(realpath -m "$2"); shift 2
seqs=${*:-typing scroll photo fullhd-still}
shared=/work/shared/bench
gifenc=$build/bench/bench_gifenc
mkdir -p "$work/out"
[ -d "$work/corpus/typing" ] || /usr/bin/python3 "$shared/gen_corpus.py" --out "$work/corpus" >/dev/null

measure() { # SEQ GIF -> "size psnr"
    /usr/bin/python3 "$shared/measure.py" "$work/corpus/$1" "$2" --no-ssim |
        /usr/bin/python3 -c "import json,sys,os; r=json.load(sys.stdin); print('%.3f MB %.2f dB' % (os.path.getsize('$2')/1e6, r['psnr_mean']))"
}

ffconcat() { # SEQ -> list file
    local dir=$work/corpus/$1 list=$work/out/$1.ffconcat i=0 delay
    echo "ffconcat version 1.0" > "$list"
    while read -r delay; do
        printf "file '%s/frames/%04d.png'\noption framerate 100\nduration %s\n" "$dir" $i \
            "$(awk "BEGIN{print $delay/100}")" >> "$list"
        i=$((i + 1))
    done < "$dir/delays.txt"
    printf "file '%s/frames/%04d.png'\noption framerate 100\n" "$dir" $((i - 1)) >> "$list"
    echo "$list"
}

median3() { sort -g | sed -n 2p; }

ffmpeg_ref() { # SEQ OUT [prefix...] -> wall seconds, median of 3 runs
    local seq=$1 out=$2; shift 2
    local list n last
    list=$(ffconcat "$seq"); n=$(wc -l < "$work/corpus/$seq/delays.txt"); last=$(tail -1 "$work/corpus/$seq/delays.txt")
    for _ in 1 2 3; do ffmpeg_once "$list" "$n" "$last" "$out" "$@"; done | median3
}

ffmpeg_once() { # LIST N LAST OUT [prefix...] -> wall seconds
    local list=$1 n=$2 last=$3 out=$4; shift 4
    { "$@" /usr/bin/time -f "%e" ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i "$list" \
        -filter_complex "[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=sierra2_4a:diff_mode=rectangle" \
        -fps_mode passthrough -frames:v "$n" -loop 0 -final_delay "$last" -f gif "$out"; } 2>&1 | tail -1
}

ours() { # SEQ OUT [prefix...] -> "encoder-ms stream-ms"
    local seq=$1 out=$2; shift 2
    local enc str
    enc=$("$@" "$gifenc" "$work/corpus/$seq" "$out" --repeat 3 | sed -n 's/.*writeFile end: \([0-9.]*\) ms.*/\1/p')
    str=$("$@" "$gifenc" "$work/corpus/$seq" "$out" --repeat 3 --stream | sed -n 's/.*writeFile end: \([0-9.]*\) ms.*/\1/p')
    echo "$enc $str"
}

printf "%-13s | %-28s | %-40s | %s\n" sequence "ffmpeg: size, PSNR, wall all/2 cores" \
    "ours: size, PSNR, wall all/2 cores (encoder only; with PNG decoding)" "ours/ffmpeg time with decoding, all/2 cores"
for seq in $seqs; do
    ff_all=$(ffmpeg_ref "$seq" "$work/out/ffmpeg-$seq.gif")
    ff_two=$(ffmpeg_ref "$seq" "$work/out/ffmpeg-$seq.gif" taskset -c 0,1)
    read -r our_enc_all our_str_all <<< "$(ours "$seq" "$work/out/$seq.gif")"
    read -r our_enc_two our_str_two <<< "$(ours "$seq" "$work/out/$seq.gif" taskset -c 0,1)"
    printf "%-13s | %s, %s / %s s | %s, %.2f / %.2f s (%.2f / %.2f s) | %.2fx / %.2fx\n" "$seq" \
        "$(measure "$seq" "$work/out/ffmpeg-$seq.gif")" "$ff_all" "$ff_two" \
        "$(measure "$seq" "$work/out/$seq.gif")" \
        "$(awk "BEGIN{print $our_enc_all/1000}")" "$(awk "BEGIN{print $our_enc_two/1000}")" \
        "$(awk "BEGIN{print $our_str_all/1000}")" "$(awk "BEGIN{print $our_str_two/1000}")" \
        "$(awk "BEGIN{print $our_str_all/1000/$ff_all}")" "$(awk "BEGIN{print $our_str_two/1000/$ff_two}")"
done
