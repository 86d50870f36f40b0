#!/usr/bin/env bash
# Draws the README's headless pictures of the bundled data folder with tessaly-plot.
# usage: tools/plot_images.sh [BIN_DIR]   (default build/dev/bin), from the repository
set -euo pipefail
bin=${1:-build/dev/bin}
data=sample/nci
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
set_file=$scratch/chosen-set.txt
printf '%s\n' '# a few descriptors of the bundled data' MolWt ExactMolWt HeavyAtomCount TPSA MolLogP \
    MolMR NumHDonors NumHAcceptors NumRotatableBonds RingCount NumAromaticRings FractionCSP3 \
    LabuteASA >"$set_file"
"$bin/tessaly-plot" --data "$data" --pair MolWt TPSA --plot docs/images/plot-pair.png --size 800x560
"$bin/tessaly-plot" --data "$data" --descriptor-info TPSA --plot docs/images/plot-descriptor.png \
    --size 800x560
"$bin/tessaly-plot" --data "$data" --heatmap "$set_file" --plot docs/images/plot-heatmap.png
