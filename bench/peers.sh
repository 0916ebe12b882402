#!/usr/bin/env bash
# Peer benchmark: tavo -prof bf beside jdupes and rdfind (exact duplicates), and tavo -prof avghash
# and tavo -prof opencv beside findimagedupes (near duplicates), on generated image sets with
# known true pairs; then tavo -prof bf beside jdupes, rdfind and fdupes on a tree of real files.
# Prints wall time, the ratio to the peer, precision and recall per tool. Not run by CI.
#
# Environment: WORK (scratch folder, default a new one under /tmp), N_NEAR (near-duplicate
# originals, default 150), N_EXACT (exact-set images, default 600), RUNS (timed runs per tool,
# best kept, default 3), THREADS (tavo node workers, default nproc), JOBS (build jobs, default
# nproc), SETS=0 leaves out the generated image sets (the tree of real files only), KEEP=1 keeps
# WORK, TREE_FILES and TREE (the tree of real files, see below).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
N_NEAR=${N_NEAR:-150}
N_EXACT=${N_EXACT:-600}
RUNS=${RUNS:-3}
THREADS=${THREADS:-$(nproc)}
JOBS=${JOBS:-$(nproc)}
SETS=${SETS:-1}
WORK=${WORK:-$(mktemp -d /tmp/tavo-peers.XXXXXX)}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
if [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$WORK"' EXIT; fi

# --- tools ---------------------------------------------------------------------------------
need=()
tools="jdupes rdfind cmake g++ python3"
[ "$SETS" = 1 ] && tools="$tools findimagedupes imagemagick"
for p in $tools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
"$ROOT/scripts/install-deps.sh"
# ImageMagick's own binary, whatever "convert" means on PATH.
CONVERT=$(command -v convert-im6.q16 || command -v convert-im6 || command -v convert || true)

echo "Building tavo (Release) ..."
cmake -S "$ROOT" -B "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF \
  -DTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-bench" -j "$JOBS" --target tavo >/dev/null
TAVO="$ROOT/build-bench/tavo"

# Settings of the tavo runs: node workers, the same 90 % threshold as findimagedupes, and user
# model 10 as a 16 x 16 bit average hash (the default model 9 has 8 x 8 bits, too few to keep
# unrelated smooth pictures apart at 90 %).
INI="$WORK/bench.ini"
printf '[General]\nN_THREAD=%s\nVIEW_SIM_VAL_LIMIT_EDGE=0.9\nUSER10_DETECTOR=AVGHASH, 16\n' "$THREADS" >"$INI"

# --- timing --------------------------------------------------------------------------------
# best_time CMD...: runs the command RUNS times (output to $OUT), prints the best wall time.
best_time() {
  local best="" t0 t1 t
  for _ in $(seq 1 "$RUNS"); do
    t0=$(date +%s.%N)
    "$@" >"$OUT" 2>"$OUT.err" || true
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}
command -v bc >/dev/null || { echo "bc is needed"; exit 1; }

if [ "$SETS" = 1 ]; then
# --- image sets ----------------------------------------------------------------------------
# near/: each original o<i>.jpg with five near copies (resized, recompressed, brightened,
# cropped, converted to PNG); the six files of one original are one group.
# exact/: BMP pictures of one size with equal white bands at top and bottom (equal sizes, first
# and last bytes, so every tool has to read every file whole), every third one copied once and
# every tenth twice more.
gen_near() {
  local i=$1 d=$2 c=$3
  "$c" -size 320x240 -seed "$i" plasma:fractal -blur 0x1 \
    -fill "rgb($(( (i * 37) % 256 )),$(( (i * 91) % 256 )),$(( (i * 53) % 256 )))" \
    -draw "circle $(( 40 + (i * 13) % 240 )),$(( 40 + (i * 29) % 160 )) $(( 60 + (i * 13) % 240 )),$(( 70 + (i * 29) % 160 ))" \
    -quality 92 "$d/o$i.jpg"
  "$c" "$d/o$i.jpg" -resize 60% -quality 90 "$d/r$i.jpg"
  "$c" "$d/o$i.jpg" -quality 35 "$d/q$i.jpg"
  "$c" "$d/o$i.jpg" -modulate 115 -quality 90 "$d/b$i.jpg"
  "$c" "$d/o$i.jpg" -gravity center -crop 92%x92%+0+0 +repage -quality 90 "$d/c$i.jpg"
  "$c" "$d/o$i.jpg" "$d/f$i.png"
}
gen_exact() {
  local i=$1 d=$2 c=$3
  "$c" -size 400x220 -seed "$((i + 100000))" plasma:fractal -bordercolor white -border 0x40 "BMP3:$d/x$i.bmp"
  if [ $((i % 3)) -eq 0 ]; then cp "$d/x$i.bmp" "$d/y$i.bmp"; fi
  if [ $((i % 10)) -eq 0 ]; then cp "$d/x$i.bmp" "$d/z$i.bmp"; mkdir -p "$d/sub"; cp "$d/x$i.bmp" "$d/sub/x$i.bmp"; fi
}
export -f gen_near gen_exact
if [ ! -f "$WORK/near/.done" ]; then
  echo "Generating $N_NEAR near-duplicate groups and $N_EXACT exact-set pictures in $WORK ..."
  mkdir -p "$WORK/near" "$WORK/exact"
  seq 1 "$N_NEAR" | xargs -P "$(nproc)" -I{} bash -c 'gen_near {} "$0" "$1"' "$WORK/near" "$CONVERT"
  seq 1 "$N_EXACT" | xargs -P "$(nproc)" -I{} bash -c 'gen_exact {} "$0" "$1"' "$WORK/exact" "$CONVERT"
  touch "$WORK/near/.done"
fi
# The exact set must make every tool read every file whole: one size for all, and equal first
# and last blocks (jdupes hashes the first 4 KiB before the whole file; rdfind compares first and
# last bytes before its checksum). Checked here rather than assumed.
python3 - "$WORK/exact" <<'EOF'
import os, sys
d = sys.argv[1]
paths = [os.path.join(r, f) for r, _, fs in os.walk(d) for f in fs if f.endswith(".bmp")]
sizes, heads, tails = set(), set(), set()
for p in paths:
    with open(p, "rb") as f:
        b = f.read()
    sizes.add(len(b)); heads.add(b[:16384]); tails.add(b[-16384:])
if len(sizes) != 1 or len(heads) != 1 or len(tails) != 1:
    sys.exit(f"exact set: {len(sizes)} sizes, {len(heads)} first and {len(tails)} last 16 KiB blocks; "
             "every file must match in all three")
print(f"exact set: {len(paths)} files of {sizes.pop()} bytes, equal first and last 16 KiB")
EOF
# Answer file of the true near pairs (tavo's own format); the scorer below reads it too.
python3 - "$WORK/near" "$N_NEAR" <<'EOF'
import itertools, sys
d, n = sys.argv[1], int(sys.argv[2])
with open(d + "/../answers-near.txt", "w") as f:
    f.write("#base,near\n")
    for i in range(1, n + 1):
        files = [p + str(i) + s for p, s in (("o", ".jpg"), ("r", ".jpg"), ("q", ".jpg"), ("b", ".jpg"), ("c", ".jpg"), ("f", ".png"))]
        for a, b in itertools.combinations(files, 2):
            f.write(f"{a},{b}\n")
EOF

cd "$WORK"
cat exact/*.bmp exact/sub/*.bmp near/* >/dev/null # same warm page cache for every tool

OUT=$WORK/out-tavo-bf.txt;     T_TAVO_BF=$(best_time "$TAVO" -ini "$INI" -wek -prof bf "$WORK/exact" -o "$WORK/rep-bf.txt" -noSummary)
OUT=$WORK/out-jdupes.txt;      T_JDUPES=$(best_time jdupes -r -q "$WORK/exact")
OUT=$WORK/out-rdfind.txt;      T_RDFIND=$(best_time rdfind -dryrun true -outputname "$WORK/rdfind-results.txt" "$WORK/exact")
OUT=$WORK/out-tavo-ah.txt;     T_TAVO_AH=$(best_time "$TAVO" -ini "$INI" -wek -prof avghash 10 "$WORK/near" -o "$WORK/rep-ah.txt" -noSummary)
OUT=$WORK/out-tavo-ocv.txt;    T_TAVO_OCV=$(best_time "$TAVO" -ini "$INI" -wek -prof opencv 0 "$WORK/near" -o "$WORK/rep-ocv.txt" -noSummary)
OUT=$WORK/out-fid.txt;         T_FID=$(best_time findimagedupes -q -R -t 90% "$WORK/near")

# --- scoring -------------------------------------------------------------------------------
python3 - "$WORK" "$T_TAVO_BF" "$T_JDUPES" "$T_RDFIND" "$T_TAVO_AH" "$T_FID" "$T_TAVO_OCV" <<'EOF'
import hashlib, itertools, os, re, sys
work = sys.argv[1]
t_bf, t_jd, t_rd, t_ah, t_fid, t_ocv = map(float, sys.argv[2:8])

def pairs_of_groups(groups):
    out = set()
    for g in groups:
        for a, b in itertools.combinations(sorted(set(g)), 2):
            out.add((a, b))
    return out

def norm(p):
    return os.path.realpath(p)

# Truth of the exact set: files of equal content.
by_md5 = {}
for root, _, files in os.walk(os.path.join(work, "exact")):
    for f in files:
        p = norm(os.path.join(root, f))
        by_md5.setdefault(hashlib.md5(open(p, "rb").read()).hexdigest(), []).append(p)
truth_exact = pairs_of_groups(g for g in by_md5.values() if len(g) > 1)

# Truth of the near set: the six files of one original.
truth_near = set()
for line in open(os.path.join(work, "answers-near.txt")):
    if line.startswith("#"):
        continue
    a, b = line.strip().split(",")[:2]
    truth_near.add(tuple(sorted((norm(os.path.join(work, "near", a)), norm(os.path.join(work, "near", b))))))

def tavo_pairs(report):
    lines = open(report).read().splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith("nEdge,")) + 1
    out = set()
    for l in lines[start:]:
        if l == "" or l.startswith("count,"):
            break
        a, b = l.split(",")[:2]
        out.add(tuple(sorted((norm(a), norm(b)))))
    return out

def jdupes_pairs(path):
    groups, cur = [], []
    for l in open(path).read().splitlines():
        if l.strip() == "":
            if cur: groups.append(cur)
            cur = []
        else:
            cur.append(norm(l))
    if cur: groups.append(cur)
    return pairs_of_groups(groups)

def rdfind_pairs(path):
    groups = {}
    for l in open(path):
        if l.startswith("#"):
            continue
        f = l.rstrip("\n").split(" ", 7)
        if len(f) < 8:
            continue
        groups.setdefault(abs(int(f[1])), []).append(norm(f[7]))
    return pairs_of_groups(groups.values())

def fid_pairs(path):
    return pairs_of_groups([norm(p) for p in l.split()] for l in open(path) if l.strip())

def score(found, truth):
    hit = len(found & truth)
    prec = hit / len(found) if found else 1.0
    rec = hit / len(truth) if truth else 1.0
    return prec, rec

rows = [
    ("exact", "tavo -prof bf", t_bf, min(t_jd, t_rd), tavo_pairs(os.path.join(work, "rep-bf.txt")), truth_exact),
    ("exact", "jdupes -r", t_jd, None, jdupes_pairs(os.path.join(work, "out-jdupes.txt")), truth_exact),
    ("exact", "rdfind -dryrun true", t_rd, None, rdfind_pairs(os.path.join(work, "rdfind-results.txt")), truth_exact),
    ("near", "tavo -prof avghash 10", t_ah, t_fid, tavo_pairs(os.path.join(work, "rep-ah.txt")), truth_near),
    ("near", "tavo -prof opencv 0", t_ocv, t_fid, tavo_pairs(os.path.join(work, "rep-ocv.txt")), truth_near),
    ("near", "findimagedupes -t 90%", t_fid, None, fid_pairs(os.path.join(work, "out-fid.txt")), truth_near),
]
n_exact = sum(len(fs) for _, _, fs in os.walk(os.path.join(work, "exact")))
n_near = len([f for f in os.listdir(os.path.join(work, "near")) if not f.startswith(".")])
print()
print(f"exact set: {n_exact} BMP files, {len(truth_exact)} true pairs;  near set: {n_near} files, {len(truth_near)} true pairs")
print(f"{'set':6} {'tool':24} {'wall[s]':>8} {'ratio':>14} {'pairs':>6} {'precision':>9} {'recall':>7}")
for s, tool, t, peer, found, truth in rows:
    p, r = score(found, truth)
    ratio = f"{t / peer:.2f}x peer" if peer else ""
    print(f"{s:6} {tool:24} {t:8.3f} {ratio:>14} {len(found):6d} {p:9.3f} {r:7.3f}")
print()
print("ratio: tavo bf against the faster of jdupes and rdfind; tavo avghash against findimagedupes.")
EOF

fi # SETS

# --- a tree of real files ---------------------------------------------------------------------
# TREE_FILES (default 30000; 0 leaves this part out) files copied from /usr/share and /usr/lib,
# every twentieth planted once more, each with ".jpg" added so that tavo reads it; kept in
# $TREE (default $WORK/real) once made. tavo -prof bf with one worker and with $THREADS, and
# jdupes -r, rdfind and fdupes -r where installed, each timed warm; the groups each one found
# are compared with those of the files' digests, and bench_bin tree prints the pipeline's
# speed-up over one worker on the same tree.
TREE_FILES=${TREE_FILES:-30000}
if [ "$TREE_FILES" -gt 0 ]; then
  TREE=${TREE:-$WORK/real}
  if [ ! -f "$TREE/.done" ]; then
    echo "Copying $TREE_FILES system files into $TREE ..."
    python3 - "$TREE" "$TREE_FILES" <<'PYEOF'
import os, shutil, sys
root, n = sys.argv[1], int(sys.argv[2])
found = []
for top in ("/usr/share", "/usr/lib"):
    for d, dirs, files in os.walk(top):
        # Hidden entries and names that are not UTF-8: tavo does not list them, the peers do;
        # left out, every tool sees the same files.
        def listed(name):
            try:
                name.encode("utf-8")
            except UnicodeEncodeError:
                return False
            return not name.startswith(".")
        dirs[:] = [x for x in dirs if listed(x)]
        for f in files:
            if not listed(f):
                continue
            p = os.path.join(d, f)
            try:
                if os.path.isfile(p) and not os.path.islink(p) and 0 < os.path.getsize(p) < (64 << 20) \
                        and os.access(p, os.R_OK):
                    found.append(p)
            except OSError:
                pass
found.sort()
originals = n - n // 20
stride = max(1.0, len(found) / max(1, originals))
made = []
for i in range(originals):
    k = int(i * stride)
    if k >= len(found):
        break
    dst = root + found[k] + ".jpg"
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    try:
        shutil.copyfile(found[k], dst)
        made.append(dst)
    except OSError:
        pass
os.makedirs(os.path.join(root, "planted"), exist_ok=True)
for i in range(19, len(made), 20):
    shutil.copyfile(made[i], os.path.join(root, "planted", "p%d.jpg" % i))
PYEOF
    touch "$TREE/.done"
  fi
  cmake -S "$ROOT" -B "$ROOT/build-bench" -DTAVO_BUILD_BENCH=ON >/dev/null
  cmake --build "$ROOT/build-bench" -j "$JOBS" --target bench_bin >/dev/null
  printf '[General]\nN_THREAD=1\n' >"$WORK/one.ini"
  find "$TREE" -type f -name '*.jpg' -exec cat {} + >/dev/null # warm page cache
  OUT=$WORK/out-tree-tavo1.txt;  T_TREE_ONE=$(best_time "$TAVO" -ini "$WORK/one.ini" -prof bf "$TREE" -o "$WORK/rep-tree1.txt" -noSummary)
  OUT=$WORK/out-tree-tavo.txt;   T_TREE_TAVO=$(best_time "$TAVO" -ini "$INI" -wek -prof bf "$TREE" -o "$WORK/rep-tree.txt" -noSummary)
  T_TREE_JD=0; T_TREE_RD=0; T_TREE_FD=0
  if command -v jdupes >/dev/null; then OUT=$WORK/out-tree-jdupes.txt; T_TREE_JD=$(best_time jdupes -r -q "$TREE"); fi
  if command -v rdfind >/dev/null; then OUT=$WORK/out-tree-rdfind.txt; T_TREE_RD=$(best_time rdfind -dryrun true -outputname "$WORK/rdfind-tree.txt" "$TREE"); fi
  if command -v fdupes >/dev/null; then OUT=$WORK/out-tree-fdupes.txt; T_TREE_FD=$(best_time fdupes -r -q "$TREE"); fi
  python3 - "$WORK" "$TREE" "$THREADS" "$T_TREE_ONE" "$T_TREE_TAVO" "$T_TREE_JD" "$T_TREE_RD" "$T_TREE_FD" <<'PYEOF'
import hashlib, os, sys
work, tree, threads = sys.argv[1], sys.argv[2], sys.argv[3]
t_one, t_tavo, t_jd, t_rd, t_fd = map(float, sys.argv[4:9])
norm = os.path.realpath

def groups_of_pairs(pairs):
    parent = {}
    def find(x):
        parent.setdefault(x, x)
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x
    for a, b in pairs:
        parent[find(a)] = find(b)
    out = {}
    for x in parent:
        out.setdefault(find(x), set()).add(x)
    return {frozenset(g) for g in out.values() if len(g) > 1}

def tavo_groups(report):
    lines = open(report).read().splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith("nEdge,")) + 1
    pairs = []
    for l in lines[start:]:
        if l == "" or l.startswith("count,"):
            break
        a, b = l.split(",")[:2]
        pairs.append((norm(a), norm(b)))
    return groups_of_pairs(pairs)

def blank_line_groups(path):
    groups, cur = set(), []
    for l in open(path).read().splitlines() + [""]:
        if l.strip() == "":
            if len(cur) > 1: groups.add(frozenset(cur))
            cur = []
        else:
            cur.append(norm(l))
    return groups

def rdfind_groups(path):
    groups = {}
    for l in open(path):
        if l.startswith("#"):
            continue
        f = l.rstrip("\n").split(" ", 7)
        if len(f) == 8:
            groups.setdefault(abs(int(f[1])), set()).add(norm(f[7]))
    return {frozenset(g) for g in groups.values() if len(g) > 1}

by_md5, n, size = {}, 0, 0
for d, _, files in os.walk(tree):
    for f in files:
        if not f.endswith(".jpg"):
            continue
        p = norm(os.path.join(d, f))
        b = open(p, "rb").read()
        n += 1; size += len(b)
        by_md5.setdefault(hashlib.md5(b).hexdigest(), set()).add(p)
truth = {frozenset(g) for g in by_md5.values() if len(g) > 1}
rows = [("tavo -prof bf, 1 worker", t_one, lambda: tavo_groups(os.path.join(work, "rep-tree1.txt"))),
        ("tavo -prof bf, %s workers" % threads, t_tavo, lambda: tavo_groups(os.path.join(work, "rep-tree.txt"))),
        ("jdupes -r", t_jd, lambda: blank_line_groups(os.path.join(work, "out-tree-jdupes.txt"))),
        ("rdfind -dryrun true", t_rd, lambda: rdfind_groups(os.path.join(work, "rdfind-tree.txt"))),
        ("fdupes -r", t_fd, lambda: blank_line_groups(os.path.join(work, "out-tree-fdupes.txt")))]
print()
print(f"real tree {tree}: {n} files, {size / 1e6:.0f} MB, {len(truth)} groups of equal files")
print(f"{'tool':28} {'wall[s]':>8} {'tavo/tool':>10} {'groups':>7} {'exact':>6}")
for tool, t, groups in rows:
    if t <= 0:
        print(f"{tool:28} {'not installed':>8}")
        continue
    g = groups()
    ratio = f"{t_tavo / t:.2f}" if tool.startswith(("jdupes", "rdfind", "fdupes")) else ""
    print(f"{tool:28} {t:8.3f} {ratio:>10} {len(g):7d} {'yes' if g == truth else 'NO':>6}")
speed_up = t_one / t_tavo
print(f"tavo {threads} workers against one: x{speed_up:.2f}, target >= 5 with 8 workers "
      f"{'(ok)' if speed_up >= 5 else '(UNDER)'}")
if t_jd > 0:
    print(f"tavo {threads} workers against jdupes -r: {t_tavo / t_jd:.2f}, target <= 1.00 "
          f"{'(ok)' if t_tavo <= t_jd else '(OVER)'}")
PYEOF
  "$ROOT/build-bench/bench_bin" tree 0 "$TREE" 1,2,4,"$THREADS" 2
fi
