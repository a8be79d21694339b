# Which part of a directory of real plate crops a crop belongs to, and what
# the scripts that train on real pictures and measure them share. The same car may be
# photographed twice, so the part follows the registration, not the file: a
# crop whose registration's CRC (cksum) is odd is held out, never trained or
# tuned on.
# held_out REGISTRATION: true when the crop is held out.
held_out() {
    [ $(($(printf %s "$1" | cksum | cut -d' ' -f1) % 2)) -eq 1 ]
}

# real_plates_default SET: the default place of a set of real pictures
# (eu-crops, car-photos-br, ...), beside the checkout.
real_plates_default() {
    printf '%s\n' "$(cd "$(dirname "$0")/../.." && pwd)/shared/real-plates/$1"
}

# copy_trained_set WORKDIR DEST: the plate commands read the network only;
# a copy in DEST keeps the real working directory out of a measurement.
copy_trained_set() {
    mkdir -p "$2"
    cp "$1"/mlp_s "$1"/mlp2_s.txt "$1"/trained_w12f.mlp "$1"/trained_w23f.mlp "$2/"
}
