# Which part of a directory of real plate crops a crop belongs to, sourced by
# the scripts that train on real crops and measure them. The same car may be
# photographed twice, so the part follows the registration, not the file: a
# crop whose registration's CRC (cksum) is odd is held out, never trained or
# tuned on.
# held_out REGISTRATION: true when the crop is held out.
held_out() {
    [ $(($(printf %s "$1" | cksum | cut -d' ' -f1) % 2)) -eq 1 ]
}

# The default place of the real crops, beside the checkout.
real_crops_default() {
    printf '%s\n' "$(cd "$(dirname "$0")/../.." && pwd)/shared/real-plates/eu-crops"
}
