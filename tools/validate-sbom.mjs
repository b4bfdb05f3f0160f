// Validates an SBOM with CycloneDX's own library, its strict JSON validator
// for CycloneDX 1.6, installed by npm in a folder of the caller's:
//     node tools/validate-sbom.mjs NODE_MODULES_PARENT main-<version>.cdx.json
// Exits non-zero, saying why, if the document does not hold to the schema.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const [modules, file] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'package.json'));
const { Validation } = require('@cyclonedx/cyclonedx-library');

const validator = new Validation.JsonStrictValidator('1.6'); // the schema's version
const errors = await validator.validate(readFileSync(file, 'utf8'));
if (errors !== null) {
  console.error(`${file} is not valid CycloneDX 1.6 JSON:`);
  console.error(JSON.stringify(errors, null, 2));
  process.exit(1);
}
console.log(`${file}: valid CycloneDX 1.6 JSON (strict)`);
