# main for Nix, from the release's own archive for this system: fetched by
# the SHA-256 that SHA256SUMS gives it, unpacked, and its bin/ and share/
# made the package, with Nix's builtins alone (no nixpkgs). tools/nix fills
# in each word set between at signs, and ships this file beside flake.nix
# in the release's main-@version@-nix.tar.gz:
#     nix-env -i -f main-@version@-nix.tar.gz       (a path or its URL)
{ system ? builtins.currentSystem }:
let
  version = "@version@";
  place = "@place@";
  # Nix's name of each Linux system the release has an archive for, and its
  # processor as the archive names it: static programs, which need nothing
  # of the system. armel's runs on ARMv5TE and later, ARMv6 among them.
  archives = {
    x86_64-linux = { processor = "x86_64"; sha256 = "@sha256-x86_64@"; };
    aarch64-linux = { processor = "aarch64"; sha256 = "@sha256-aarch64@"; };
    i686-linux = { processor = "i686"; sha256 = "@sha256-i686@"; };
    armv7l-linux = { processor = "armhf"; sha256 = "@sha256-armhf@"; };
    armv6l-linux = { processor = "armel"; sha256 = "@sha256-armel@"; };
    armv5tel-linux = { processor = "armel"; sha256 = "@sha256-armel@"; };
    mips64el-linux = { processor = "mips64el"; sha256 = "@sha256-mips64el@"; };
    mipsel-linux = { processor = "mipsel"; sha256 = "@sha256-mipsel@"; };
    powerpc64le-linux = { processor = "ppc64le"; sha256 = "@sha256-ppc64le@"; };
    s390x-linux = { processor = "s390x"; sha256 = "@sha256-s390x@"; };
    riscv64-linux = { processor = "riscv64"; sha256 = "@sha256-riscv64@"; };
  };
  archive = archives.${system} or (throw "main ${version} has no archive for ${system}");
  name = "main-${version}-linux-${archive.processor}";
  # The archive, fetched once; a file of other bytes is refused (a hash
  # mismatch), and nothing is built from it.
  src = derivation {
    name = "${name}.tar.gz";
    system = "builtin";
    builder = "builtin:fetchurl";
    url = "${place}${name}.tar.gz";
    outputHashMode = "flat";
    outputHashAlgo = "sha256";
    outputHash = archive.sha256;
  };
  # Unpacked: its folder, as $out/main.
  unpacked = derivation {
    inherit name src;
    system = "builtin";
    builder = "builtin:unpack-channel";
    channelName = "main";
  };
in
derivation {
  name = "main-${version}";
  system = "builtin";
  builder = "builtin:buildenv";
  derivations = "true 5 1 ${unpacked}/main";
  manifest = builtins.toFile "manifest" "[]";
} // {
  inherit version;
  pname = "main";
  meta = {
    description = "Prints one line and ends";
    homepage = "@homepage@";
    license = { spdxId = "MIT"; shortName = "mit"; fullName = "MIT License"; free = true; };
    platforms = builtins.attrNames archives;
    mainProgram = "main";
  };
}
