#!/usr/bin/perl
# Generates one benchmark package: the files under FOLDER/app, our definition (FOLDER/ZEVset.dat and the
# flag file beside it) and the peers' sources (FOLDER/peer-*.nsi for makensis, FOLDER/peer-*.wxs for wixl),
# each in two forms: "full" (files, registry values, shortcuts) and "files" (files only).
#
#   make-package.pl FOLDER NAME FILES FOLDERS TOTAL-BYTES LARGE-FILES REGISTRY-VALUES SHORTCUTS
#
# Sizes are pseudo-random from a fixed seed, so every run makes the same package: FILES - LARGE-FILES
# files log-uniformly from a few bytes to 256 KB (16 KB when there are no large files), the LARGE-FILES
# files of 2-6 MB scaled so that the total is TOTAL-BYTES (0: no fixed total). The contents are random
# bytes, so compression gains nothing.
use strict;
use warnings;

my ($dir, $name, $files, $folders, $total, $large, $values, $links) = @ARGV;
die "usage: make-package.pl FOLDER NAME FILES FOLDERS TOTAL-BYTES LARGE-FILES REGISTRY-VALUES SHORTCUTS\n"
    unless defined $links;

srand(20240601);
my $block = pack('N*', map { int(rand(4294967296)) } 1 .. (1 << 20));    # 4 MB of random bytes
my $blockSize = length $block;

# Sizes.
my @sizes;
my $smallMax = $large > 0 ? 262144 : 16384;
my $smallMin = $large > 0 ? 10 : 100;
for my $i (1 .. $files - $large) {
    push @sizes, int(exp(log($smallMin) + rand() * (log($smallMax) - log($smallMin))));
}
my @largeSizes = map { 2e6 + rand() * 4e6 } 1 .. $large;
if ($large > 0) {
    my $small = 0;
    $small += $_ for @sizes;
    my $wanted = $total - $small;
    die "the small files alone exceed the total\n" if $wanted <= 0;
    my $sum = 0;
    $sum += $_ for @largeSizes;
    @largeSizes = map { int($_ * $wanted / $sum) } @largeSizes;
    my $got = 0;
    $got += $_ for @largeSizes;
    $largeSizes[-1] += $wanted - $got;
}
# Spread the large files over the package.
my $step = $large > 0 ? int($files / $large) : 0;
for my $i (0 .. $#largeSizes) {
    splice @sizes, $i * $step, 0, $largeSizes[$i];
}

# Files: the folders hold consecutive runs of files.
my @paths;
my $bytes = 0;
for my $i (0 .. $files - 1) {
    my $folder = $folders > 1 ? sprintf('d%02d', int($i * $folders / $files) + 1) : '';
    my $file = sprintf('f%05d.bin', $i + 1);
    my $relative = $folder eq '' ? $file : "$folder/$file";
    mkdir "$dir/app";
    mkdir "$dir/app/$folder" if $folder ne '';
    open(my $out, '>:raw', "$dir/app/$relative") or die "cannot write $dir/app/$relative: $!\n";
    my $left = $sizes[$i];
    my $offset = ($i * 7919) % $blockSize;
    while ($left > 0) {
        my $chunk = $blockSize - $offset;
        $chunk = $left if $chunk > $left;
        print $out substr($block, $offset, $chunk);
        $left -= $chunk;
        $offset = 0;
    }
    close $out or die "cannot write $dir/app/$relative: $!\n";
    $bytes += $sizes[$i];
    push @paths, $relative;
}
my %seenFolders;
my @folderList = grep { $_ ne '' && !$seenFolders{$_}++ } map { m{^(.*)/} ? $1 : '' } @paths;

sub win { my $p = shift; $p =~ s{/}{\\}g; return $p; }

sub write_text {
    my ($path, $crlf, @lines) = @_;
    open(my $out, '>:raw', $path) or die "cannot write $path: $!\n";
    my $end = $crlf ? "\r\n" : "\n";
    print $out map { "$_$end" } @lines;
    close $out or die "cannot write $path: $!\n";
}

my @linkTargets = map { $paths[$_ * int(@paths / ($links || 1))] } 0 .. $links - 1;

# Our definition: one <INSTALL> line per file, as the package builder writes them.
my @definition = ('<PROGRAMINFO>', "NAME:$name", 'VERSION:1.0', '</PROGRAMINFO>', '<MISCELLANEOUS>',
                  'KEEPLOGFILE:1', '</MISCELLANEOUS>', '<INSTALL>', 'ERRORGENERATE:1');
# A definition holds at most 32,767 lines: a larger package names its folders by wildcard lines instead.
if (@paths < 30000) {
    push @definition, map { 'app\\' . win($_) . '<TO><PROGRAMFOLDER>\\' . win($_) } @paths;
} else {
    push @definition, map { 'app\\' . win($_) . '\\*.*<TO><PROGRAMFOLDER>\\' . win($_) } @folderList;
}
push @definition, '</INSTALL>';
if ($values > 0) {
    push @definition, '<REGISTRY>';
    # A value goes into an existing key only: the key is made first.
    push @definition, sprintf('CREATEKEY:HKEY_LOCAL_MACHINE\\Software\\%s', $name);
    push @definition, map { sprintf('SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\%s<VALUE>Value%03d<TO>data %03d',
                                    $name, $_, $_) } 1 .. $values;
    push @definition, '</REGISTRY>';
}
if ($links > 0) {
    push @definition, '<LINKS>';
    push @definition, map { sprintf('<PROGRAMFOLDER>\\%s <LOCATION>PROGRAMSALL\\%s <NAME>%s %02d',
                                    win($linkTargets[$_]), $name, $name, $_ + 1) } 0 .. $links - 1;
    push @definition, '</LINKS>';
}
write_text("$dir/ZEVset.dat", 1, @definition);
write_text("$dir/bp-zevsetflag.dat", 1);
# The same files through one recursive wildcard line (for profiling).
my @wildcard = grep { !/^app\\/ } @definition;
my ($at) = grep { $wildcard[$_] eq 'ERRORGENERATE:1' } 0 .. $#wildcard;
splice @wildcard, $at + 1, 0, 'app\\*.*<RECURSIVE><TO><PROGRAMFOLDER>';
write_text("$dir/ZEVset-wildcard.dat", 1, @wildcard);

# The peers, each with its own program name so that nothing is shared with ours.
for my $form ('full', 'files') {
    my $system = $form eq 'full';
    my $peer = "$name NSIS";
    my @nsi = ('Unicode true', 'Target amd64-unicode', 'SetCompress off', 'SetDatablockOptimize off',
               "Name \"$peer\"", "OutFile \"peer-$form.exe\"", "InstallDir \"\$PROGRAMFILES64\\$peer\"",
               'RequestExecutionLevel admin', 'Section', '  SetShellVarContext all', '  SetRegView 64',
               '  SetOutPath "$INSTDIR"', '  File /r "app/*"');
    my @uninstall = ('Section "Uninstall"', '  SetShellVarContext all', '  SetRegView 64');
    push @uninstall, map { '  Delete "$INSTDIR\\' . win($_) . '"' } @paths;
    push @uninstall, map { '  RMDir "$INSTDIR\\' . win($_) . '"' } reverse sort @folderList;
    if ($system) {
        push @nsi, map { sprintf('  WriteRegStr HKLM "Software\\%s" "Value%03d" "data %03d"', $peer, $_, $_) }
            1 .. $values;
        push @uninstall, "  DeleteRegKey HKLM \"Software\\$peer\"" if $values > 0;
        if ($links > 0) {
            push @nsi, "  CreateDirectory \"\$SMPROGRAMS\\$peer\"";
            push @nsi, map { sprintf('  CreateShortCut "$SMPROGRAMS\\%s\\%s %02d.lnk" "$INSTDIR\\%s"', $peer, $peer,
                                     $_ + 1, win($linkTargets[$_])) } 0 .. $links - 1;
            push @uninstall, map { sprintf('  Delete "$SMPROGRAMS\\%s\\%s %02d.lnk"', $peer, $peer, $_ + 1) }
                0 .. $links - 1;
            push @uninstall, "  RMDir \"\$SMPROGRAMS\\$peer\"";
        }
    }
    push @nsi, '  WriteUninstaller "$INSTDIR\\uninst.exe"', 'SectionEnd';
    push @uninstall, '  Delete "$INSTDIR\\uninst.exe"', '  RMDir "$INSTDIR"', 'SectionEnd';
    write_text("$dir/peer-$form.nsi", 0, @nsi, @uninstall);

    # MSI: one component per file, as the usual harvesting tools make them.
    my $msiName = "$name MSI";
    my @wxs = ('<?xml version="1.0" encoding="utf-8"?>',
               '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
               "<Product Id=\"*\" Name=\"$msiName\" Manufacturer=\"Bench\" Version=\"1.0.0\" Language=\"1033\" "
                   . 'UpgradeCode="6F1A52B4-0C1D-4E53-9A43-' . sprintf('%012X', length($name) * 7919 + $files) . '">',
               '<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"/>',
               '<Media Id="1" Cabinet="data.cab" EmbedCab="yes"/>',
               '<Directory Id="TARGETDIR" Name="SourceDir">', '<Directory Id="ProgramFiles64Folder">',
               "<Directory Id=\"INSTALLDIR\" Name=\"$msiName\">");
    my @refs;
    my $n = 0;
    my %byFolder;
    push @{ $byFolder{ m{^(.*)/} ? $1 : '' } }, $_ for @paths;
    for my $folder (sort keys %byFolder) {
        push @wxs, sprintf('<Directory Id="dir_%s" Name="%s">', $folder, $folder) if $folder ne '';
        for my $path (@{ $byFolder{$folder} }) {
            ++$n;
            push @wxs, "<Component Id=\"c$n\" Guid=\"*\" Win64=\"yes\"><File Id=\"f$n\" KeyPath=\"yes\" "
                . "Source=\"app/$path\"/></Component>";
            push @refs, "c$n";
        }
        push @wxs, '</Directory>' if $folder ne '';
    }
    push @wxs, '</Directory></Directory>';
    if ($system && $links > 0) {
        push @wxs, '<Directory Id="ProgramMenuFolder">', "<Directory Id=\"menu\" Name=\"$msiName\">",
            '<Component Id="shortcuts" Guid="*" Win64="yes">';
        push @wxs, map { sprintf('<Shortcut Id="s%d" Name="%s %02d.lnk" Target="[INSTALLDIR]%s"/>', $_ + 1, $msiName,
                                 $_ + 1, win($linkTargets[$_])) } 0 .. $links - 1;
        push @wxs, '<RemoveFolder Id="menu" On="uninstall"/>',
            "<RegistryValue Root=\"HKLM\" Key=\"Software\\$msiName\\Shortcuts\" Name=\"installed\" Type=\"integer\" "
                . 'Value="1" KeyPath="yes"/>', '</Component></Directory></Directory>';
        push @refs, 'shortcuts';
    }
    push @wxs, '</Directory>';
    if ($system && $values > 0) {
        push @wxs, '<DirectoryRef Id="INSTALLDIR"><Component Id="registry" Guid="*" Win64="yes">';
        push @wxs, map { sprintf('<RegistryValue Root="HKLM" Key="Software\\%s" Name="Value%03d" Type="string" '
                                 . 'Value="data %03d"%s/>', $msiName, $_, $_, $_ == 1 ? ' KeyPath="yes"' : '') }
            1 .. $values;
        push @wxs, '</Component></DirectoryRef>';
        push @refs, 'registry';
    }
    push @wxs, '<Feature Id="Main" Level="1">', (map { "<ComponentRef Id=\"$_\"/>" } @refs), '</Feature>',
        '</Product>', '</Wix>';
    write_text("$dir/peer-$form.wxs", 0, @wxs);
}

printf "%s: %d files, %d bytes, %d folders, %d registry values, %d shortcuts\n", $name, scalar(@paths), $bytes,
    scalar(@folderList), $values, $links;
