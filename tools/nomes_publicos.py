#!/usr/bin/env python3
"""Prints the public names (methods, fields, events, types) a C++ class declares in
its header, one per line, then their count. Given more pairs, the names of all the
classes together (a class and its public bases: what a reference to it reaches).

  nomes_publicos.py HEADER CLASS [HEADER CLASS ...]
"""
import re, sys

def corpo_da_classe(texto, classe):
    m = re.search(r'\bclass\s+' + classe + r'\b[^;{]*\{', texto)
    if not m: sys.exit(f"class {classe} not found")
    i, nivel = m.end(), 1
    inicio = i
    while nivel:
        c = texto[i]
        nivel += (c == '{') - (c == '}')
        i += 1
    return texto[inicio:i - 1]

def sem_comentarios(t):
    t = re.sub(r'//[^\n]*', '', t)
    return re.sub(r'/\*.*?\*/', '', t, flags=re.S)

def declaracoes(corpo):
    """Top-level declarations of the class body with their access."""
    acesso, nivel, atual = 'private', 0, ''
    for c in corpo:
        if nivel == 0:
            atual += c
            m = re.fullmatch(r'\s*(public|private|protected)\s*:', atual)
            if m:
                acesso, atual = m.group(1), ''
                continue
            if c == ';':
                yield acesso, atual.strip(); atual = ''
            elif c == '{':
                nivel = 1
        else:
            if c == '{': nivel += 1
            elif c == '}':
                nivel -= 1
                if nivel == 0:
                    yield acesso, atual.strip(); atual = ''
    
def nomes(decl):
    decl = re.sub(r'\s+', ' ', decl)
    while re.search(r'<[^<>]*>', decl):  # template arguments say nothing of the name
        decl = re.sub(r'<[^<>]*>', '', decl)
    if decl.startswith(('using ', 'friend ', 'static_assert')) or not decl: return []
    if decl.startswith(('struct ', 'class ', 'enum ')):
        m = re.match(r'(?:struct|class|enum(?: class)?) (\w+)', decl)
        return [m.group(1)] if m else []
    if '(' in decl and not re.match(r'[^(]*=', decl.split('(')[0]):
        cabeca = decl.split('(')[0]
        m = re.search(r'(~?\w+|operator\s*\S+)\s*$', cabeca)
        return [m.group(1)] if m else []
    # fields: "T a, b = x, c{y};" -> a b c
    sem_init = re.sub(r'\{[^}]*\}|=[^,;]*', '', decl).rstrip(';{ ')
    partes = sem_init.split(',')
    r = [re.search(r'(\w+)\s*(\[[^\]]*\])?\s*$', partes[0]).group(1)]
    r += [re.search(r'(\w+)', p).group(1) for p in partes[1:]]
    return r

def main():
    pares = sys.argv[1:]
    if not pares or len(pares) % 2:
        sys.exit(__doc__)
    vistos = []
    for header, classe in zip(pares[::2], pares[1::2]):
        corpo = corpo_da_classe(sem_comentarios(open(header, encoding='utf-8').read()), classe)
        for acesso, d in declaracoes(corpo):
            if acesso != 'public':
                continue
            for n in nomes(d):
                if n in (classe, '~' + classe) or n.startswith('operator'):
                    continue
                if n not in vistos:
                    vistos.append(n)
    for n in vistos:
        print(n)
    print(len(vistos), 'public names of', ', '.join(pares[1::2]))


main()
