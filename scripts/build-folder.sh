# Sourced by run.sh and package.sh from the project's folder: the build folder and the jobs
# (BUILD, JOBS), made if missing, and how it is configured. A build folder that `make test`
# configured keeps its tests; a new one gets none.
build=${BUILD:-build}
jobs=${JOBS:-$(nproc)}
mkdir -p "$build"
configure=()
[ -f "$build/CMakeCache.txt" ] || configure=(-DSCHUL_TESTS=OFF -DSCHUL_BENCHMARKS=OFF)
