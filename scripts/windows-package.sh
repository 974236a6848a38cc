#!/usr/bin/env bash
# The Windows installer and a zip of the same files, from the programs of the Windows build:
#   BUILD/package/kinfolio-VERSION-windows-x64.msi
#   BUILD/package/kinfolio-VERSION-windows-x64.zip
# Both hold every kinfolio*.exe the build made, the manual pages of those programs as text,
# README and LICENSE. The installer puts them under Program Files\Kinfolio, adds that folder to
# the PATH, and a Start-menu entry "Kinfolio" that opens the program in a console window in the
# user's documents folder; uninstalling removes all of it.
#
# The installer is a Windows Installer package (MSI) made by wixl (Debian's msitools) from a
# WiX description written here: it installs and uninstalls silently with the system's own
# msiexec, needs no installer program of its own, and builds on Linux without wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}

version=$(sed -n 's/^project(kinfolio VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out="$build/package"
name="kinfolio-$version-windows-x64"
stage="$out/$name"
# The installer keeps this code from version to version, so that a newer one replaces it.
upgrade_code=6F1C3A52-8B0E-4D7A-9C4E-2B5D7E9A1F30

shopt -s nullglob
programs=("$build"/kinfolio.exe "$build"/kinfolio-*.exe)
if [ ! -f "$build/kinfolio.exe" ]; then
  echo "windows-package: $build/kinfolio.exe is missing: run make windows first" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$stage/man"
# Text files with the line ends of Windows, so that Notepad shows their lines.
crlf() { sed 's/$/\r/'; }
for program in "${programs[@]}"; do
  cp "$program" "$stage/"
  page="man/$(basename "$program" .exe).1.scd"
  if [ -f "$page" ]; then
    scdoc <"$page" | groff -man -Tutf8 -P-cbou 2>/dev/null | crlf >"$stage/man/$(basename "$page" .scd).txt"
  fi
done
crlf <README.md >"$stage/README.txt"
crlf <LICENSE >"$stage/LICENSE.txt"

# One component a file; its id comes from the file's name.
component_id() { echo "$1" | tr -c 'A-Za-z0-9_\n' '_'; }
files_xml() {
  local folder=$1 file id
  for file in "$stage/$folder"*; do
    [ -f "$file" ] || continue
    id=$(component_id "${folder}$(basename "$file")")
    echo "          <Component Id=\"c_$id\" Guid=\"*\"><File Id=\"f_$id\" Source=\"$file\" KeyPath=\"yes\"/></Component>"
  done
}
component_refs() {
  local folder=$1 file
  for file in "$stage/$folder"*; do
    [ -f "$file" ] || continue
    echo "      <ComponentRef Id=\"c_$(component_id "${folder}$(basename "$file")")\"/>"
  done
}

cat >"$out/kinfolio.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Kinfolio" Language="1033" Version="$version" Manufacturer="Kinfolio developers"
           UpgradeCode="$upgrade_code">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Kinfolio $version: family worksheets from PAF 2 databases, and its tools"/>
    <Media Id="1" Cabinet="kinfolio.cab" EmbedCab="yes"/>
    <MajorUpgrade DowngradeErrorMessage="A newer Kinfolio is already installed."/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Kinfolio">
$(files_xml "")
          <Component Id="c_path" Guid="3E1F7A64-52C9-4B8D-A0E2-7C6D9B1E4F25" Win64="yes">
            <CreateFolder/>
          </Component>
          <Directory Id="MANDIR" Name="man">
$(files_xml man/)
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="c_start_menu" Guid="8A2D4C71-9E3B-4F60-B5A8-1D7C2E9F6B43" Win64="yes">
          <Shortcut Id="s_kinfolio" Name="Kinfolio" Description="Family worksheets from a PAF database"
                    Target="[INSTALLDIR]kinfolio.exe" WorkingDirectory="PersonalFolder"/>
          <RegistryValue Root="HKLM" Key="Software\\Kinfolio" Name="StartMenu" Type="integer"
                         Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
      <Directory Id="PersonalFolder"/>
    </Directory>
    <Feature Id="f_kinfolio" Title="Kinfolio" Level="1">
$(component_refs "")
$(component_refs man/)
      <ComponentRef Id="c_path"/>
      <ComponentRef Id="c_start_menu"/>
    </Feature>
  </Product>
</Wix>
WXS

wixl -a x64 -o "$out/$name.msi" "$out/kinfolio.wxs"
# wixl writes no environment table: the folder joins the end of the system PATH through a row
# of one added here ("=-*": set on install, removed on uninstall, in the system environment).
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\ne_path\t=-*PATH\t[~];[INSTALLDIR]\tc_path\n' \
  >"$out/Environment.idt"
msiinfo export "$out/$name.msi" InstallExecuteSequence >"$out/InstallExecuteSequence.idt"
printf 'RemoveEnvironmentStrings\t\t3300\r\nWriteEnvironmentStrings\t\t5200\r\n' \
  >>"$out/InstallExecuteSequence.idt"
msibuild "$out/$name.msi" -i "$out/Environment.idt" -i "$out/InstallExecuteSequence.idt"
rm "$out"/*.idt
(cd "$out" && zip -qr "$name.zip" "$name")
echo "$out/$name.msi"
echo "$out/$name.zip"
