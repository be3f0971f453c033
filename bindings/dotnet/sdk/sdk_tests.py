#!/usr/bin/env python3
"""The package as .NET developers take it: the projects of this folder built
with the .NET SDK under Wine, offline, from a folder feed that holds only the
built package, and run against the stand-in host.
Usage: sdk_tests.py CASE SDK RUNTIME FX PACKAGE HOST SCRATCH [NUGET]
  CASE     app | library | publish | framework | classic
  SDK      the SDK's dotnet.exe (64-bit, runtime 2.2)
  RUNTIME  the dotnet.exe that runs the built program in this tree's width
  FX       the runtime version to run it on ("-": the one it asks for)
  PACKAGE  the built LMRManip.<version>.nupkg
  HOST     lmrhost.exe
  SCRATCH  a folder of this test's own (emptied first)
  NUGET    Debian's nuget client, for the packages.config case
WINEPREFIX and WINEDEBUG come from the environment."""
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from check_nupkg import machine  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MACHINES = {"x86": 0x014C, "x64": 0x8664, "arm64": 0xAA64}
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def windows(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Case:
    def __init__(self, sdk, runtime, fx, package, host, scratch):
        self.sdk, self.runtime, self.fx, self.host = sdk, runtime, fx, host
        self.version = re.match(r"LMRManip\.(.+)\.nupkg$", os.path.basename(package)).group(1)
        self.root = os.path.join(scratch, "projects")
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.copytree(HERE, self.root, ignore=shutil.ignore_patterns("*.py", "__pycache__", "bin", "obj"))
        os.makedirs(os.path.join(self.root, "feed"))
        shutil.copy(package, os.path.join(self.root, "feed"))
        # Project properties from the environment; the SDK's servers stay off,
        # so that nothing outlives a command; a packages folder of this run's
        # own, since NuGet never unpacks a version again that it holds already.
        self.env = dict(os.environ, LmrVersion=self.version, DOTNET_CLI_TELEMETRY_OPTOUT="1",
                        MSBUILDDISABLENODEREUSE="1", UseSharedCompilation="false",
                        NUGET_PACKAGES=windows(os.path.join(scratch, "nuget-packages")))

    def run(self, command, what, cwd=None, timeout=300):
        result = subprocess.run(command, cwd=cwd or self.root, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        output = result.stdout.decode(errors="replace")
        check(result.returncode == 0, what + ("" if result.returncode == 0 else ":\n" + output))
        return output

    def dotnet(self, *args):
        return self.run(["wine", self.sdk] + list(args), "dotnet " + " ".join(args))

    def program(self, assembly, what):
        """Runs a built program on this tree's runtime; it checks its own speech."""
        fx = [] if self.fx == "-" else ["exec", "--fx-version", self.fx]
        output = self.run(["wine", self.runtime] + fx + [windows(assembly), windows(self.host)], what, timeout=120)
        check("PASS" in output, what + ": " + output.strip())

    def path(self, *parts):
        return os.path.join(self.root, *parts)


def native_dlls(folder):
    """Every LMRManip.dll under folder, by its path there, with its machine."""
    found = {}
    for dir, _, files in os.walk(folder):
        for name in files:
            if name.lower() == "lmrmanip.dll":
                path = os.path.join(dir, name)
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = machine(open(path, "rb").read())
    return found


def expected_layout(platform, package_archs):
    """Where the package's .targets puts the DLLs for a .NET Framework build:
    the one of the width beside the program, or each width in its folder for AnyCPU."""
    if platform in MACHINES:
        return {"LMRManip.dll": MACHINES[platform]}
    return {arch + "/LMRManip.dll": MACHINES[arch] for arch in package_archs}


def check_layout(folder, platform, package_archs, what):
    found = native_dlls(folder)
    expected = expected_layout(platform, package_archs)
    check(found == expected, "%s: %s (expected %s)" % (what, describe(found), describe(expected)))


def describe(layout):
    return ", ".join("%s 0x%04x" % (path, code or 0) for path, code in sorted(layout.items())) or "no DLL"


def package_archs(case):
    with zipfile.ZipFile(case.path("feed", "LMRManip.%s.nupkg" % case.version)) as archive:
        names = archive.namelist()
    return [arch for arch in MACHINES if "runtimes/win-%s/native/LMRManip.dll" % arch in names]


def case_app(case):
    # `dotnet build`, then the build output run as is: the DLL comes from the
    # package's runtimes/ folder through the host's native search folders.
    case.dotnet("build", "-c", "Release", "-nologo", "Speaker")
    case.program(case.path("Speaker", "bin", "Release", "netcoreapp2.2", "Speaker.dll"), "the build output speaks")
    if case.fx == "-":
        output = case.run(["wine", case.sdk, "run", "--no-build", "-c", "Release", "-p", "Speaker", "--",
                           windows(case.host)], "dotnet run")
        check("PASS" in output, "dotnet run speaks: " + output.strip())


def case_library(case):
    case.dotnet("build", "-c", "Release", "-nologo", "GreeterApp")
    case.program(case.path("GreeterApp", "bin", "Release", "netcoreapp2.2", "GreeterApp.dll"),
                 "the app speaks through the library")


def case_publish(case):
    out = case.path("published")
    case.dotnet("publish", "-c", "Release", "-nologo", "-o", windows(out), "Speaker")
    for arch in package_archs(case):
        dll = os.path.join(out, "runtimes", "win-" + arch, "native", "LMRManip.dll")
        check(os.path.isfile(dll) and machine(open(dll, "rb").read()) == MACHINES[arch], "published " + arch + " DLL")
    case.program(os.path.join(out, "Speaker.dll"), "the published program speaks")


def case_framework(case):
    # Mono's 4.5 assemblies stand in for the .NET Framework reference
    # assemblies, which the SDK here lacks; build only: no .NET Framework runs here.
    archs = package_archs(case)
    for platform in (None, "AnyCPU", "x86", "x64"):
        name = platform or "unset"
        out = case.path("out", name)
        # Restored for each: an x86 or x64 PlatformTarget gives the build a runtime identifier.
        args = ["build", "--no-incremental", "-c", "Release", "-nologo", "-o", windows(out),
                "-p:FrameworkPathOverride=Z:\\usr\\lib\\mono\\4.5"]
        if platform:
            args.append("-p:PlatformTarget=" + platform)
        case.dotnet(*(args + ["Framework"]))
        check_layout(out, platform, archs, "SDK-style net472, PlatformTarget " + name)


def case_classic(case, nuget):
    with open(case.path("Classic", "packages.config"), "w") as config:
        config.write('<?xml version="1.0" encoding="utf-8"?>\n<packages>\n'
                     '  <package id="LMRManip" version="%s" targetFramework="net472" />\n</packages>\n' % case.version)
    case.run([nuget, "install", case.path("Classic", "packages.config"), "-OutputDirectory", case.path("packages"),
              "-Source", case.path("feed"), "-NonInteractive", "-NoCache"], "nuget install packages.config")
    archs = package_archs(case)
    for platform in ("AnyCPU", "x86", "x64"):
        case.dotnet("msbuild", "-nologo", "-p:Platform=" + platform, "-p:FrameworkPathOverride=Z:\\usr\\lib\\mono\\4.5",
                    "Classic\\Classic.csproj")
        check_layout(case.path("Classic", "bin", platform), platform, archs, "packages.config, Platform " + platform)


def main(name, sdk, runtime, fx, package, host, scratch, nuget=None):
    case = Case(sdk, runtime, fx, package, host, scratch)
    if name == "classic":
        case_classic(case, nuget)
    else:
        {"app": case_app, "library": case_library, "publish": case_publish, "framework": case_framework}[name](case)
    print("%s: %d failed" % (name, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
