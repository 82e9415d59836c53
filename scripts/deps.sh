# Installs the Debian packages the project needs, only those that are missing (sourced by the other
# scripts; run as root on Debian 12).
ov_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins zlib1g-dev libspng-dev libturbojpeg0-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libvips-dev libstb-dev
    fonts-kaushanscript
    fonts-liberation2 fonts-dejavu-core
    xvfb xauth xdotool imagemagick
    libreoffice-writer-nogui
)

ov_install_missing() {
    local missing=()
    for p in "${ov_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
