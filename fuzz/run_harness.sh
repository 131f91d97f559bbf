#!/usr/bin/env bash
# Runs one fuzz harness for a while on its corpus, seeded from the built game folder.
# run_harness.sh HARNESS CORPUS SECONDS GAME_FOLDER [selector:]seed... [-- libFuzzer options]
# A seed is a file or folder of the game folder (or an absolute path); "N:path" puts the byte N
# before the file's bytes, for the harnesses whose first byte chooses what the input replaces.
# Crashing inputs are kept beside the corpus, in <CORPUS>-crashes/.
set -euo pipefail
harness="$1" corpus="$2" seconds="$3" game_folder="$4"
shift 4
mkdir -p "$corpus"
# The harnesses start in a game folder of their own: every path they are given is absolute.
corpus="$(cd "$corpus" && pwd)"
seeds="$corpus-seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus-crashes"
extra=()
count=0
while [[ $# -gt 0 ]]; do
    if [[ "$1" == "--" ]]; then
        shift
        extra=("$@")
        break
    fi
    seed="$1" selector=""
    shift
    if [[ "$seed" =~ ^([0-9]+):(.*)$ ]]; then
        selector="${BASH_REMATCH[1]}" seed="${BASH_REMATCH[2]}"
    fi
    [[ "$seed" == /* ]] || seed="$game_folder/$seed"
    if [[ ! -e "$seed" ]]; then
        echo "run_harness: seed $seed is missing: build the game's data first" >&2
        exit 1
    fi
    while IFS= read -r -d '' file; do
        count=$((count + 1))
        if [[ -n "$selector" ]]; then
            { printf "\\x$(printf '%02x' "$selector")"; cat "$file"; } > "$seeds/$count"
        else
            cp "$file" "$seeds/$count"
        fi
    done < <(find "$seed" -type f -print0)
done
# A harness may add seeds of its own making (the saves write the game's own).
export KVR_FUZZ_SEEDS="$seeds"
exec "$harness" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$corpus-crashes/" "${extra[@]}" "$corpus" "$seeds"
