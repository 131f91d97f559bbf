# Shared by ./play, ./test and ./bench: packages, configuration and builds.
set -euo pipefail
KVR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KVR_JOBS="${KVR_JOBS:-$(nproc)}"

step() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

# Installs whatever of packages.txt this machine lacks, through sudo when not root.
ensure_packages() {
    local missing=()
    while read -r name; do
        [[ -z "$name" || "$name" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || missing+=("$name")
    done < "$KVR_ROOT/packages.txt"
    [[ ${#missing[@]} -eq 0 ]] && return 0
    step "installing ${missing[*]}"
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds a preset; Ninja rebuilds only what is stale.
build_preset() {
    local preset="$1"
    shift
    export CCACHE_DIR="${CCACHE_DIR:-$KVR_ROOT/build/ccache}"
    if [[ ! -f "$KVR_ROOT/build/$preset/build.ninja" ]]; then
        step "configuring $preset"
        cmake --preset "$preset" -S "$KVR_ROOT" >/dev/null
    fi
    step "building $preset"
    cmake --build --preset "$preset" -j "$KVR_JOBS" "$@"
}
