#!/usr/bin/env python3
"""Reads the release's container image index and checks every image in it:
    tests/oci_image.py main-<version>-oci.tar ARCHIVE...
ARCHIVE... are the Linux releases' archives. The index: named main:<version>
in index.json, with the org.opencontainers.image.* annotations. For each
platform: the platform fields, the entrypoint, the user, the annotations
(none empty, and no label of buildah's), and an attestation manifest with
its SBOM and provenance about its own manifest, one layer that
holds the executable and its notices and nothing else, and an executable that
is the same bytes as that processor's archive's, in a compressed layer of at
most 8 KiB. Prints what it found of each platform; exits non-zero on the
first image that is wrong.
"""
import gzip
import io
import json
import sys
import tarfile

PLATFORMS = {  # the archive's processor: OCI's architecture and variant
    "x86_64": ("amd64", None), "aarch64": ("arm64", "v8"), "i686": ("386", None),
    "armhf": ("arm", "v7"), "armel": ("arm", "v5"), "mips64el": ("mips64le", None),
    "mipsel": ("mipsle", None), "ppc64le": ("ppc64le", None), "s390x": ("s390x", None),
    "riscv64": ("riscv64", None),
}
LAYER = {"main", "usr", "usr/share", "usr/share/doc", "usr/share/doc/main",
         "usr/share/doc/main/LICENSE", "usr/share/doc/main/copyright"}

ANNOTATIONS = ("title", "description", "version", "revision", "created", "licenses", "source")
PREDICATES = ("https://cyclonedx.org/bom", "https://slsa.dev/provenance/v1")
LAYER_LIMIT = 8192  # compressed: what pulling an image of it downloads


def fail(message):
    sys.exit(f"tests/oci_image.py: {message}")


def main():
    layout = tarfile.open(sys.argv[1])

    def blob(descriptor):
        algorithm, digest = descriptor["digest"].split(":")
        return layout.extractfile(f"blobs/{algorithm}/{digest}").read()

    executables = {}
    for archive in sys.argv[2:]:
        with tarfile.open(archive) as tar:
            member = next(m for m in tar.getmembers() if m.name.endswith("/bin/main"))
            processor = archive.rsplit("-linux-", 1)[1].removesuffix(".tar.gz")
            executables[PLATFORMS[processor]] = tar.extractfile(member).read()

    top = json.loads(layout.extractfile("index.json").read())
    index = json.loads(blob(top["manifests"][0]))
    for annotation in ANNOTATIONS:
        if not index.get("annotations", {}).get(f"org.opencontainers.image.{annotation}"):
            fail(f"the index has no org.opencontainers.image.{annotation} annotation")
    name = f"main:{index['annotations']['org.opencontainers.image.version']}"
    if top["manifests"][0].get("annotations", {}).get("org.opencontainers.image.ref.name") != name:
        fail(f"index.json does not name the image {name}: {top['manifests'][0].get('annotations')}")
    print(f"the index: named {name}, with the org.opencontainers.image.* annotations")
    seen = set()
    images = [entry for entry in index["manifests"] if entry["platform"]["os"] != "unknown"]
    attestations = [entry for entry in index["manifests"] if entry["platform"]["os"] == "unknown"]
    for entry in images:
        platform = entry["platform"]
        key = (platform["architecture"], platform.get("variant"))
        name = "/".join(filter(None, ["linux", *key]))
        if platform["os"] != "linux" or key not in executables:
            fail(f"{name}: a platform that no Linux release has")
        manifest = json.loads(blob(entry))
        config = json.loads(blob(manifest["config"]))
        if (config["os"], config["architecture"], config.get("variant")) != ("linux", *key):
            fail(f"{name}: its configuration names {config['os']}/{config['architecture']}/{config.get('variant')}")
        if config["config"].get("Entrypoint") != ["/main"] or config["config"].get("Cmd"):
            fail(f"{name}: its entrypoint is {config['config'].get('Entrypoint')}, with {config['config'].get('Cmd')}")
        if config["config"].get("User") != "65534:65534":
            fail(f"{name}: it runs as {config['config'].get('User')!r}, not 65534:65534")
        for annotation in ANNOTATIONS:
            if not manifest.get("annotations", {}).get(f"org.opencontainers.image.{annotation}"):
                fail(f"{name}: no org.opencontainers.image.{annotation} annotation")
        empty = [key for key, value in manifest.get("annotations", {}).items() if not value]
        if empty:
            fail(f"{name}: empty annotations {empty}")
        if "io.buildah.version" in (config["config"].get("Labels") or {}):
            fail(f"{name}: its configuration keeps buildah's io.buildah.version label")
        if len(manifest["layers"]) != 1:
            fail(f"{name}: {len(manifest['layers'])} layers, not one")
        compressed = blob(manifest["layers"][0])
        with tarfile.open(fileobj=io.BytesIO(gzip.decompress(compressed))) as layer:
            names = {member.name.rstrip("/") for member in layer.getmembers()}
            if names != LAYER:
                fail(f"{name}: its layer holds {sorted(names)}")
            if layer.extractfile("main").read() != executables[key]:
                fail(f"{name}: /main is not the bytes of its archive's bin/main")
        if len(compressed) > LAYER_LIMIT:
            fail(f"{name}: its layer is {len(compressed)} B compressed, over {LAYER_LIMIT} B")
        print(f"{name}: entrypoint /main, user 65534:65534, /main is its archive's; "
              f"layer {len(compressed)} B compressed")
        seen.add(key)
    if seen != set(executables):
        fail(f"no image for {sorted(set(executables) - seen)}")

    # Beside each image, as BuildKit lays them out, its attestation manifest:
    # in-toto statements of its SBOM and its provenance, about its manifest.
    attested = {}
    for entry in attestations:
        annotations = entry.get("annotations", {})
        reference = annotations.get("vnd.docker.reference.digest")
        image = next((image for image in images if image["digest"] == reference), None)
        if (entry["platform"] != {"architecture": "unknown", "os": "unknown"} or image is None
                or annotations.get("vnd.docker.reference.type") != "attestation-manifest"):
            fail(f"an attestation manifest of no image: {entry}")
        name = "/".join(filter(None, ["linux", image["platform"]["architecture"], image["platform"].get("variant")]))
        layers = json.loads(blob(entry))["layers"]
        types = [layer.get("annotations", {}).get("in-toto.io/predicate-type") for layer in layers]
        if types != list(PREDICATES) or {layer["mediaType"] for layer in layers} != {"application/vnd.in-toto+json"}:
            fail(f"{name}: its attestations are {types}")
        for layer, predicate_type in zip(layers, PREDICATES):
            statement = json.loads(blob(layer))
            if (statement.get("_type") != "https://in-toto.io/Statement/v1"
                    or statement.get("predicateType") != predicate_type
                    or [subject["digest"] for subject in statement.get("subject", [])]
                    != [{"sha256": reference.removeprefix("sha256:")}]):
                fail(f"{name}: its {predicate_type} statement is not about its manifest")
        attested[reference] = attested.get(reference, 0) + 1
        print(f"{name}: attested, its SBOM and its provenance about {reference[:19]}…")
    if sorted(attested.values()) != [1] * len(images) or len(attested) != len(images):
        fail(f"{len(images) - len(attested)} images have no attestation manifest, or some have two")


if __name__ == "__main__":
    main()
