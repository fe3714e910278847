#!/usr/bin/env bash
# scripts/check-layers must refuse each include that runs up the stack, and
# accept the includes that go down it.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"*' EXIT

put() { mkdir -p "$tree/$(dirname "$1")"; printf '#include "%s"\n' "$2" > "$tree/$1"; }

# Allowed: downwards, within a folder, the editor layer on anything, cli on the core.
put core/KQModel.h platform/KQFileSystem.h
put batch/KQRun.cpp profiles/KQProfile.h
put naming/KQName.cpp naming/KQToken.h
put editor/KQPreview.cpp batch/KQRun.h
put profiles/ui/KQGrid.cpp platform/ui/KQThumbnailGrid.h
put cli/main.cpp batch/KQRun.h
"$check" "$tree" || { echo "downward includes were refused"; exit 1; }

# Each of these runs up the stack.
bad=(
  "core/KQModel.cpp:batch/KQRun.h"
  "platform/KQCodec.cpp:core/KQPhoto.h"
  "text/KQText.cpp:pictures/KQImage.h"
  "svg/KQSVG.cpp:naming/KQToken.h"
  "import/KQImport.h:platform/ui/KQThumbnailGrid.h"
  "profiles/KQProfile.cpp:editor/KQPreview.h"
  "batch/KQRun.cpp:cli/KQOptions.h"
  "cli/main.cpp:app/KQApplication.h"
)
for case in "${bad[@]}"; do
  file=${case%%:*} include=${case#*:}
  tree=$(mktemp -d "$tree.XXXX")
  put "$file" "$include"
  if "$check" "$tree" >/dev/null 2>&1; then
    echo "not refused: $file including $include"; exit 1
  fi
done
echo "every upward include refused"
