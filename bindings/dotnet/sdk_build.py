#!/usr/bin/env python3
"""Builds the package's assemblies, LMRManip.Net.dll and LMRManip.Testing.dll
with their XML comments, from LMRManip.csproj with the .NET SDK under Wine:
true netstandard2.0 assemblies (they reference netstandard alone). The
projects and sources are copied into WORK first, so that the SDK's obj/ and
bin/ never land in the source tree; the restore is offline (no package
source: NETStandard.Library comes from the SDK's fallback folder). With no
debug information the output depends on the sources alone, so two builds
give the same bytes wherever they run.
Usage: sdk_build.py SDK WINEPREFIX SOURCE WORK OUT"""
import glob
import os
import shutil
import subprocess
import sys

OUTPUTS = ("LMRManip.Net.dll", "LMRManip.Net.xml", "LMRManip.Testing.dll", "LMRManip.Testing.xml")


def windows(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def copy_projects(source, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in ("LMRManip.csproj", "LMRManip.Testing.csproj"):
        shutil.copy(os.path.join(source, name), work)
    for folder in ("LMRManip", "LMRManip.Testing"):
        os.makedirs(os.path.join(work, "src", folder))
        for file in sorted(glob.glob(os.path.join(source, "src", folder, "*.cs"))):
            shutil.copy(file, os.path.join(work, "src", folder))
    with open(os.path.join(work, "nuget.config"), "w") as config:
        config.write("<configuration><packageSources><clear /></packageSources></configuration>\n")


def main(sdk, prefix, source, work, out):
    copy_projects(source, work)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", DOTNET_CLI_TELEMETRY_OPTOUT="1",
               MSBUILDDISABLENODEREUSE="1", UseSharedCompilation="false",
               NUGET_PACKAGES=windows(os.path.join(work, "nuget-packages")))
    shutil.rmtree(out, ignore_errors=True)
    command = ["wine", sdk, "build", "-c", "Release", "-nologo", "-p:DebugType=none", "-p:Deterministic=true",
               "-p:TreatWarningsAsErrors=true", "-o", windows(out), "LMRManip.csproj"]
    result = subprocess.run(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    missing = [name for name in OUTPUTS if not os.path.isfile(os.path.join(out, name))]
    if result.returncode != 0 or missing:
        sys.stdout.write(result.stdout.decode(errors="replace"))
        sys.exit("the .NET SDK build failed" + (": no " + ", ".join(missing) if missing else ""))


if __name__ == "__main__":
    main(*sys.argv[1:])
