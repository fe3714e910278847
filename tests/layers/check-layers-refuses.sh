#!/usr/bin/env bash
# scripts/check-layers must refuse each include that runs up the stack or
# brings widgets below the editor layer, however it is spelled, and accept
# the includes that go down it.
set -euo pipefail
check=$1
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
count=0

# Sets tree to a fresh folder holding each FILE=CONTENT pair (CONTENT with
# \n escapes).
tree_of() {
  count=$((count + 1))
  tree="$base/$count"
  local pair
  for pair in "$@"; do
    mkdir -p "$tree/$(dirname "${pair%%=*}")"
    printf '%b\n' "${pair#*=}" > "$tree/${pair%%=*}"
  done
}

accepted=(
  'core/KQModel.h=#include "platform/KQFileSystem.h"'
  'batch/KQRun.cpp=#include "profiles/KQProfile.h"'
  'naming/KQName.cpp=#include "naming/KQToken.h"'
  'naming/KQName.hpp=#include "KQToken.h"'
  'text/KQStyle.inl=#include "../core/KQPhoto.h"'
  'editor/KQPreview.cpp=#include "batch/KQRun.h"\n#include <QWidget>'
  'profiles/ui/KQGrid.cpp=#include "platform/ui/KQThumbnailGrid.h"\n#include <QtWidgets/QListView>'
  'import/ui/KQSheet.cpp=#include "editor/strip/KQPhotoStrip.h"'
  'editor/strip/KQStrip.cpp=#include "import/ui/KQSheet.h"'
  'cli/main.cpp=#include "batch/KQRun.h"\n#include <QGuiApplication>'
  'platform/KQFont.cpp=#include <QFont>\n#include <QAction>\n#include <fontconfig/fontconfig.h>'
  'core/KQNote.cpp=// #include "batch/KQRun.h"\n/* #include <QWidget> */\nconst char *s = R"(\n#include "editor/KQPreview.h"\n)";'
  'core/KQTest.cpp=#include "tests/support/Helper.h"'
  'tests/support/Helper.h=#include "platform/KQFileSystem.h"'
)
for pair in "${accepted[@]}"; do
  tree_of "$pair" 'tests/support/Helper.h=#include "platform/KQFileSystem.h"'
  "$check" "$tree" || { echo "refused though it goes down the stack: $pair"; exit 1; }
done
tree_of "${accepted[@]}"
"$check" "$tree" || { echo "a tree of downward includes was refused"; exit 1; }

# Each of these runs up the stack or brings widgets below the editor layer.
refused=(
  'core/KQModel.cpp=#include "batch/KQRun.h"'
  'platform/KQCodec.cpp=#include "core/KQPhoto.h"'
  'text/KQText.cpp=#include "pictures/KQImage.h"'
  'svg/KQSVG.cpp=#include "naming/KQToken.h"'
  'import/KQImport.h=#include "platform/ui/KQThumbnailGrid.h"'
  'profiles/KQProfile.cpp=#include "editor/KQPreview.h"'
  'batch/KQRun.cpp=#include "cli/KQOptions.h"'
  'cli/main.cpp=#include "app/KQApplication.h"'
  'cli/main.cpp=#include "batch/ui/KQSheet.h"'
  'editor/KQPreview.cpp=#include "cli/KQOptions.h"'
  'core/KQModel.cpp=#include <batch/KQBatchJob.h>'
  'core/KQModel.cpp=#include"batch/KQRun.h"'
  'core/KQModel.cpp=  #  include   "batch/KQRun.h"'
  'core/KQModel.cpp=#include "../batch/KQRun.h"'
  'core/Utility/KQGeometry.cpp=#include "../../batch/KQRun.h"'
  'core/KQModel.cpp=#include "./../editor/KQPreview.h"'
  'core/KQModel.cpp=#import "batch/KQRun.h"'
  'core/KQModel.cpp=#include_next <batch/KQRun.h>'
  'core/KQModel.cpp=#define RUN "batch/KQRun.h"\n#include RUN'
  'core/KQModel.cpp=#define RUN(name) <batch/name.h>\n#include RUN(KQRun)'
  'core/KQModel.cpp=#include \\\n  "batch/KQRun.h"'
  'core/KQModel.inl=#include "batch/KQRun.h"'
  'core/KQModel.hpp=#include "batch/KQRun.h"'
  'core/KQModel.cc=#include "batch/KQRun.h"'
  'core/KQModel.hxx=#include "batch/KQRun.h"'
  'core/KQModel.cpp=#include "tests/support/Helper.h"|tests/support/Helper.h=#include "batch/KQRun.h"'
  'core/KQModel.cpp=#include "extras/Detour.h"|extras/Detour.h=#include "More.h"|extras/More.h=#include "../editor/KQPreview.h"'
  'core/KQModel.cpp=#include "tests/Helper.h"|tests/Helper.h=#include <QWidget>'
  'core/KQModel.cpp=#include <QtWidgets/QWidget>'
  'core/KQModel.cpp=#include <QtWidgets>'
  'core/KQModel.cpp=#include <QWidget>'
  'core/KQModel.cpp=#include "QDialog"'
  'core/KQModel.cpp=#include <qpushbutton.h>'
  'platform/KQCodec.cpp=#include <QApplication>'
  'batch/KQRun.cpp=#include <QtWidgets/qwidget.h>'
  'cli/main.cpp=#include <QMessageBox>'
  'import/KQDrop.cpp=#include <QtOpenGLWidgets/QOpenGLWidget>'
)
for case in "${refused[@]}"; do
  IFS='|' read -r -a pairs <<< "$case"
  tree_of "${pairs[@]}"
  if "$check" "$tree" >/dev/null 2>&1; then
    echo "not refused: $case"; exit 1
  fi
done
echo "every upward or widget include refused"
