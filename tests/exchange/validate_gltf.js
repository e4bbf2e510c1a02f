// Runs the Khronos glTF validator over each file named and prints its messages. Exits 1 when a
// file has an error or a warning (infos and hints are shown but pass), 2 when it cannot run.
// Usage: node validate_gltf.js MODULES_FOLDER FILE...
'use strict';

const fs = require('fs');
const path = require('path');

const [modules, ...files] = process.argv.slice(2);
const validator = require(path.join(modules, 'gltf-validator'));

async function validate(file) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 0,
        // The files checked carry their buffers inside; an outside file is a fault of theirs.
        externalResourceFunction: (uri) => Promise.reject(new Error('outside resource ' + uri)),
    });
    const issues = report.issues;
    for (const message of issues.messages) {
        console.log(`${file}: ${message.code} (severity ${message.severity}) at ` +
                    `${message.pointer || message.offset}: ${message.message}`);
    }
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                `${issues.numInfos} infos, ${issues.numHints} hints`);
    return issues.numErrors === 0 && issues.numWarnings === 0;
}

(async () => {
    let passed = true;
    for (const file of files) {
        passed = (await validate(file)) && passed;
    }
    process.exit(passed ? 0 : 1);
})().catch((error) => {
    console.error(String(error));
    process.exit(2);
});
