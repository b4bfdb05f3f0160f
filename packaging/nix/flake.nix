# main for Nix, as a flake with no inputs: a package and an app for each
# Linux system default.nix has an archive for. tools/nix fills in each word
# set between at signs, and ships it with default.nix in
# main-@version@-nix.tar.gz:
#     nix run @place@main-@version@-nix.tar.gz
{
  description = "main @version@: prints one line and ends";

  outputs = { self }:
    let
      # Every system's package names them all.
      systems = (import ./default.nix { system = "x86_64-linux"; }).meta.platforms;
      each = f: builtins.listToAttrs (map (system: { name = system; value = f (import ./default.nix { inherit system; }); }) systems);
    in
    {
      packages = each (main: { default = main; main = main; });
      apps = each (main: {
        default = { type = "app"; program = "${main}/bin/main"; inherit (main) meta; };
      });
    };
}
