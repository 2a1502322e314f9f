#!/usr/bin/env bash
# The X server's enlargement of the hack's picture, read back from a real server pixel by pixel
# (x_picture_scale.cpp). Skipped only without Xvfb; the program itself skips when the server lacks
# the RENDER or MIT-SHM extension.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is missing"; exit 0; }
e2e_init "$1"
e2e_start_x 3840x2160x24
"$E2E_BUILD/test_x_picture_scale"
