#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the sanitizers in build/fuzz, then runs each
# for SECONDS (default 60) over a fresh copy of its seeds and of every input that once failed.
# Exits non-zero when any target crashes, hangs, leaks or fails one of its checks; the input
# that did it is kept in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz
# target name and the folder of its seeds under tests/fuzz/seeds and tests/fuzz/regressions
targets=(caption_fuzzer:caption image_pipeline_fuzzer:image csv_import_fuzzer:csv save_fuzzer:save
         gltf_import_fuzzer:gltf triangle_frame_fuzzer:triangles)

echo "== fuzz: configure and build (clang 14, libFuzzer, address and undefined sanitizers)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target make_fuzz_seeds "${targets[@]%%:*}"

rm -rf "$build/generated-seeds" "$build/corpus"
"$build/test-bin/make_fuzz_seeds" "$build/generated-seeds"
mkdir -p "$build/artifacts"

failed=()
for entry in "${targets[@]}"; do
    name=${entry%%:*}
    seeds=${entry##*:}
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    for folder in tests/fuzz/seeds/"$seeds" tests/fuzz/regressions/"$seeds" \
                  "$build/generated-seeds/$seeds"; do
        if [ -d "$folder" ]; then
            cp "$folder"/* "$corpus"/
        fi
    done
    echo "== fuzz: $name for ${seconds}s over $(ls "$corpus" | wc -l) seeds"
    # libFuzzer reports every new input; keep that in a log and show its final statistics.
    log="$build/$name.log"
    # 2048 MB is libFuzzer's own limit, named here: with the sanitizers' quarantine the image
    # pipeline peaks near 450 MB.
    if "$build/test-bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$corpus" \
            >"$log" 2>&1; then
        grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
    else
        tail -n 80 "$log"
        failed+=("$name")
    fi
done

echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
    echo "== fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts)"
    exit 1
fi
